#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "frontend/picture_damage.h"
#include "frontend/scale_picture.h"
#include "platform/host/screen.h"

namespace {

using frontend::PixelRect;

bool inside(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

std::vector<uint32_t> scaled(const std::vector<uint8_t>& pixels, const frontend::Placement& placement, int width, int height) {
    std::array<uint32_t, 16> colors{};
    for (uint32_t c = 0; c < 16; ++c) colors[c] = 0xFF000000u | (c * 0x111111u);
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    frontend::scale_picture(pixels.data(), colors, placement, 0xFF000000u, out.data(), width, height, width * 4);
    return out;
}

// A frame of small stars and one where some have moved a pixel or two, some gone, some come:
// whatever the compositor is not told of keeps the old frame's pixels, so every output pixel that
// differs between the two frames as scaled must lie in the damage, at any size of the window;
// and the damage stays within the output.
TEST(PictureDamage, EveryOutputPixelThatChangesLiesInTheDamage) {
    std::mt19937 random(11);
    std::vector<uint8_t> before(host::page_bytes, 0);
    for (int i = 0; i < 300; ++i) before[random() % before.size()] = static_cast<uint8_t>(1 + random() % 15);
    std::vector<uint8_t> after = before;
    for (int i = 0; i < 60; ++i) {
        const size_t at = random() % after.size();
        std::swap(after[at], after[std::min(after.size() - 1, at + 1 + random() % 700)]);
    }
    after[0] = 9;                       // the corners too
    after[host::page_bytes - 1] = 4;
    struct Size { int width, height; };
    for (Size size : {Size{640, 400}, Size{1920, 1080}, Size{1366, 768}, Size{333, 901}, Size{7, 5}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const frontend::Placement placement = frontend::fit_picture(size.width, size.height);
        const std::vector<PixelRect> damage = frontend::picture_damage(before.data(), after.data(), placement);
        const std::vector<uint32_t> old_output = scaled(before, placement, size.width, size.height);
        const std::vector<uint32_t> new_output = scaled(after, placement, size.width, size.height);
        int missed = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const size_t at = static_cast<size_t>(y * size.width + x);
                if (old_output[at] != new_output[at] && !inside(damage, x, y)) ++missed;
            }
        }
        EXPECT_EQ(missed, 0);
        for (const PixelRect& r : damage) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= size.width &&
                        r.y + r.height <= size.height)
                << r.x << "," << r.y << " " << r.width << "x" << r.height;
        }
    }
}

// The same frame again is no damage; a star that moves is damage about it alone, not the screen.
TEST(PictureDamage, OnlyWhatChangedIsDamage) {
    std::vector<uint8_t> before(host::page_bytes, 0);
    before[200 * 640 + 100] = 15;
    const frontend::Placement one_to_one = frontend::fit_picture(640, 400);
    EXPECT_TRUE(frontend::picture_damage(before.data(), before.data(), one_to_one).empty());
    std::vector<uint8_t> after(host::page_bytes, 0);
    after[201 * 640 + 101] = 15;
    const std::vector<PixelRect> damage = frontend::picture_damage(before.data(), after.data(), one_to_one);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_LE(damage[0].width * damage[0].height, 8 * 20) << damage[0].width << "x" << damage[0].height;
}

}  // namespace
