/*
 * Checks clipping, plotting, clearing and colour selection by making the drawing calls and then
 * reading the host machine's screen state directly. That state is shared through host::machine(),
 * so a test starts from a fresh machine before it sets a clip, a page or a colour. Pages are
 * compared by counting pixel values over the whole page, which also catches stray writes far from
 * the points of interest.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "platform/machine.h"
#include "support/fresh.h"

namespace {

host::Screen& screen() { return host::machine().screen; }

void fresh(host::MachineKind kind = host::MachineKind::pc_at) {
    testing_support::fresh_machine(testing_support::config_for(kind));
}

}  // namespace

// Both corners belong to the clip. The corners (-100, 500) and (700, -5) are put in order and then
// cut to the screen, giving 0, 0 to 639, 399 and a result of 1.
TEST(GfxClip, TakesCornersInEitherOrderClampedToTheScreen) {
    struct Case {
        int16_t x1, y1, x2, y2;
        uint16_t result;
        host::Clip clip;  // afterwards
    };
    const Case cases[] = {
        {0, 20, 639, 379, 1, {0, 20, 639, 379}},
        {639, 379, 0, 20, 1, {0, 20, 639, 379}},
        {-100, 500, 700, -5, 1, {0, 0, 639, 399}},
        {639, 399, 639, 399, 1, {639, 399, 639, 399}},
        {-32768, -32768, 32767, 32767, 1, {0, 0, 639, 399}},
        {640, 0, 700, 399, 0, {10, 20, 30, 40}},   // wholly outside: the clip stays as it was
        {0, -10, 639, -1, 0, {10, 20, 30, 40}},
        {-5, 400, -1, 10, 0, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        fresh();
        // No accepted case ends with this clip, so finding it afterwards shows that a refused call
        // changed nothing.
        screen().clip = {10, 20, 30, 40};
        EXPECT_EQ(gfx_clip(c.x1, c.y1, c.x2, c.y2), c.result);
        const host::Clip& clip = screen().clip;
        EXPECT_EQ(clip.x1, c.clip.x1);
        EXPECT_EQ(clip.y1, c.clip.y1);
        EXPECT_EQ(clip.x2, c.clip.x2);
        EXPECT_EQ(clip.y2, c.clip.y2);
    }
}

TEST(GfxPlot, SetsThePixelOnlyInsideTheClipInTheLowFourBitsOfTheColour) {
    fresh();
    gfx_draw_page(1);
    gfx_clip(10, 20, 30, 40);
    // Of 0x35 only the low four bits reach the page, hence the 5 expected below.
    gfx_color(gfx_mode_pc_at, 0x35);
    const std::pair<int16_t, int16_t> inside[] = {{10, 20}, {30, 40}, {10, 40}, {30, 20}, {17, 33}};
    // The first four points lie one pixel beyond the left, right, top and bottom edges in turn.
    const std::pair<int16_t, int16_t> outside[] = {{9, 20}, {31, 40}, {10, 19}, {30, 41}, {-1, -1}, {32767, 30}};
    for (auto [x, y] : inside) gfx_plot(x, y);
    for (auto [x, y] : outside) gfx_plot(x, y);
    for (auto [x, y] : inside) EXPECT_EQ(screen().pixel(1, x, y), 5) << x << "," << y;
    // The five inside points are distinct, so a count of exactly five rules out any other pixel of
    // this colour.
    EXPECT_EQ(std::count(screen().pages[1].begin(), screen().pages[1].end(), 5), long{std::size(inside)});
    EXPECT_EQ(std::count(screen().pages[0].begin(), screen().pages[0].end(), 0), host::page_bytes);
}

TEST(GfxClear, ClearsTheWholeDrawingPageWhateverTheClip) {
    fresh();
    // Both pages start non-zero, so a clear that missed part of page 1 or touched page 0 would
    // show.
    for (auto& page : screen().pages) std::fill(page.begin(), page.end(), 7);
    gfx_draw_page(1);
    gfx_clip(100, 100, 200, 200);
    gfx_clear();
    EXPECT_EQ(std::count(screen().pages[1].begin(), screen().pages[1].end(), 0), host::page_bytes);
    EXPECT_EQ(std::count(screen().pages[0].begin(), screen().pages[0].end(), 7), host::page_bytes);
}

// The charger of the PC-98 is on from the colour selection to the end of the star, or to a clear,
// which leaves it off; the PC/AT has none.
TEST(GfxColor, SwitchesThePc98ChargerOnUntilTheEnd) {
    struct Case {
        host::MachineKind kind;
        uint16_t mode;
        bool charger;
    };
    for (Case c : {Case{host::MachineKind::pc98, gfx_mode_pc98, true},
                   Case{host::MachineKind::pc_at, gfx_mode_pc_at, false}}) {
        fresh(c.kind);
        machine_identify();
        gfx_color(c.mode, 0xFA);
        EXPECT_EQ(screen().draw_color, 0x0A);
        EXPECT_EQ(screen().charger_on, c.charger);
        gfx_color_end();
        EXPECT_FALSE(screen().charger_on);
        // Selecting the colour again puts the PC-98 charger back on, so that the clear has
        // something to switch off.
        gfx_color(c.mode, 0xFA);
        gfx_clear();
        EXPECT_FALSE(screen().charger_on);
    }
}
