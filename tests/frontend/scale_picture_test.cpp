/*
 * Checks the picture scaler against a plain calculation made pixel by pixel, for windows larger
 * and smaller than the 640x400 source. The source pixels come from a seeded generator and the
 * colours from a fixed table, so every run compares the same picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "frontend/scale_picture.h"
#include "platform/host/screen.h"

namespace {

constexpr uint32_t background = 0xFF000000u;

std::array<uint32_t, 16> test_colors() {
    std::array<uint32_t, 16> colors{};
    // Colour c is a grey of its own, such as 0xFF333333 for 3, so no two colour numbers look
    // alike.
    for (uint32_t c = 0; c < 16; ++c) colors[c] = 0xFF000000u | (c * 0x111111u);
    return colors;
}

// Mostly colour 0 with runs and lone pixels of other colours, as the star field is.
std::vector<uint8_t> star_like_pixels() {
    std::vector<uint8_t> pixels(host::page_bytes, 0);
    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i) {
        size_t at = random() % pixels.size();
        size_t length = 1 + random() % 20;
        // Each pixel of a run draws its own colour, 0 included, and a run that would pass the end
        // of the page is cut there.
        for (size_t k = at; k < std::min(pixels.size(), at + length); ++k) pixels[k] = static_cast<uint8_t>(random() % 16);
    }
    return pixels;
}

// Every output pixel of the placement shows the source pixel under its middle; the rest is
// background.
TEST(ScalePicture, EachOutputPixelShowsTheSourcePixelUnderItsMiddle) {
    const std::vector<uint8_t> pixels = star_like_pixels();
    const std::array<uint32_t, 16> colors = test_colors();
    struct Size { int width, height; };
    for (Size size : {Size{640, 400}, Size{1280, 800}, Size{1920, 1080}, Size{1366, 768}, Size{333, 901}, Size{3, 2}}) {
        const int pitch_pixels = size.width + 3;  // rows padded, as a window surface's may be
        // The fill is none of the test colours, so a pixel left unwritten counts as wrong and a
        // write into the padding shows.
        std::vector<uint32_t> out(static_cast<size_t>(pitch_pixels * size.height), 0x12345678u);
        frontend::Placement p = frontend::fit_picture(size.width, size.height);
        frontend::scale_picture(pixels.data(), colors, p, background, out.data(), size.width, size.height,
                                pitch_pixels * 4);
        int wrong = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                uint32_t expected = background;
                if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) {
                    // The middle lies half a pixel in, and both sides are doubled to stay in
                    // integers: in a placement 1280 wide at x 0, output pixel 3 gives 7 * 640 /
                    // 2560 = 1. The last pixel stays below 640.
                    int sx = static_cast<int>((2LL * (x - p.x) + 1) * 640 / (2LL * p.width));
                    int sy = static_cast<int>((2LL * (y - p.y) + 1) * 400 / (2LL * p.height));
                    expected = colors[pixels[static_cast<size_t>(sy * 640 + sx)]];
                }
                if (out[static_cast<size_t>(y * pitch_pixels + x)] != expected) ++wrong;
            }
            EXPECT_EQ(out[static_cast<size_t>(y * pitch_pixels + size.width)], 0x12345678u) << "padding written";
        }
        EXPECT_EQ(wrong, 0) << size.width << "x" << size.height;
    }
}

TEST(ScalePicture, AnEmptyPlacementIsAllBackground) {
    const std::vector<uint8_t> pixels = star_like_pixels();
    std::vector<uint32_t> out(100 * 50, 7);
    // The pitch is in bytes: 100 pixels of 4.
    frontend::scale_picture(pixels.data(), test_colors(), frontend::Placement{}, background, out.data(), 100, 50, 400);
    EXPECT_EQ(std::count(out.begin(), out.end(), background), 100 * 50);
}

}  // namespace
