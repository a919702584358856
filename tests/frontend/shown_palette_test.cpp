/*
 * Checks how palette components of 4 or 6 bits widen to 8, and that the shown palette is black
 * unless the flag that governs the screen's visibility is on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/shown_palette.h"

namespace {

using frontend::Rgb;
using frontend::widen_component;

TEST(ShownPalette, ComponentsWidenToTheNearestEightBitValue) {
    struct Case { int bits; uint8_t value; uint8_t widened; };
    // At 6 bits, 31 gives 125.48 and 32 gives 129.52, so one rounds down and the other up.
    const Case cases[] = {{4, 0, 0},  {4, 1, 17},  {4, 8, 136}, {4, 15, 255},
                          {6, 0, 0},  {6, 1, 4},   {6, 31, 125}, {6, 32, 130}, {6, 63, 255}};
    for (const Case& c : cases) {
        EXPECT_EQ(widen_component(c.value, c.bits), c.widened) << c.bits << " bits, value " << int(c.value);
    }
    // Every value of both widths: v x 255 / max rounded, and back again without loss.
    for (int bits : {4, 6}) {
        const int most = (1 << bits) - 1;
        for (int v = 0; v <= most; ++v) {
            int widened = widen_component(static_cast<uint8_t>(v), bits);
            EXPECT_EQ(widened, static_cast<int>(std::lround(v * 255.0 / most))) << bits << " bits, value " << v;
            EXPECT_EQ(static_cast<int>(std::lround(widened * most / 255.0)), v);
        }
    }
}

TEST(ShownPalette, IsBlackWhileTheGraphicsAreNotVisible) {
    struct Case { const char* what; int bits; bool display_on; bool graphics_open; bool visible; };
    const Case cases[] = {
        {"PC-98, display on", 4, true, false, true},
        {"PC-98, display off", 4, false, true, false},
        {"PC/AT, graphics mode", 6, false, true, true},
        {"PC/AT, text mode", 6, true, false, false},
    };
    for (const Case& c : cases) {
        host::Screen screen;
        screen.palette_bits = c.bits;
        // The 4-bit cases follow display_on and the 6-bit ones graphics_open; both hidden cases
        // have the other flag on, so reading the wrong one fails.
        screen.shown_by_display_switch = c.bits == 4;
        screen.display_on = c.display_on;
        screen.graphics_open = c.graphics_open;
        const uint8_t most = static_cast<uint8_t>((1 << c.bits) - 1);
        // The highest, zero and lowest nonzero components: the 1 widens to 17 from 4 bits and to 4
        // from 6.
        screen.hardware_palette[3] = {most, 0, 1};
        std::array<Rgb, 16> shown = frontend::shown_palette(screen);
        Rgb expected = c.visible ? Rgb{255, 0, widen_component(1, c.bits)} : Rgb{};
        EXPECT_EQ(shown[3], expected) << c.what;
        // The test never sets entry 0, so black is expected whether the graphics are visible or
        // not.
        EXPECT_EQ(shown[0], Rgb{}) << c.what;
    }
}

}  // namespace
