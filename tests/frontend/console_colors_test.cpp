#include <gtest/gtest.h>

#include "frontend/console_colors.h"

namespace {

// The console's colours as SGR numbers them: 0 black, 1 red, 3 brown, 4 blue, 6 cyan, 7 grey,
// 8 dark grey, 11 yellow, 12 light blue, 14 light cyan, 15 white (its palette's levels are 0x00,
// 0x55, 0xaa and 0xff).
TEST(ConsoleColors, EachColourIsTheNearestOfTheSixteen) {
    struct Case {
        const char* what;
        frontend::Rgb rgb;
        frontend::TermColor color;
    };
    const Case cases[] = {
        {"black", {0, 0, 0}, 0},
        {"nearly black", {20, 20, 20}, 0},
        {"white", {255, 255, 255}, 15},
        {"the console's red", {170, 0, 0}, 1},
        {"pure red, nearer the console's red than its light red", {255, 0, 0}, 1},
        {"yellow", {255, 255, 0}, 11},
        {"a grey nearer dark grey than grey", {119, 119, 119}, 8},
        {"light cyan", {90, 250, 250}, 14},
        {"a pastel blue", {109, 97, 206}, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::console_color(c.rgb), c.color) << c.what;
        EXPECT_EQ(frontend::term_color(c.rgb, frontend::ColorDepth::console), c.color) << c.what;
    }
}

// A background is one of the first 8: a bright colour's is its dim form, which keeps its hue
// (light blue is nearer grey than blue); dark grey's is grey, not black, on which it would be lost.
TEST(ConsoleColors, ABackgroundIsTheDimFormOfABrightColour) {
    struct Case {
        frontend::TermColor color, background;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {7, 7}, {8, 7}, {9, 1}, {11, 3}, {12, 4}, {14, 6}, {15, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::console_background(c.color), c.background) << c.color;
        EXPECT_EQ(frontend::console_takes_background(c.color), c.color < 8) << c.color;
    }
}

}  // namespace
