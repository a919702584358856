#include <gtest/gtest.h>

#include <set>

#include "frontend/downscale.h"
#include "frontend/picture_fit.h"
#include "frontend/terminal_picture.h"

namespace {

using frontend::Placement;

host::Screen shown_screen() {
    host::Screen screen;
    screen.graphics_open = true;
    screen.display_on = true;
    for (uint8_t c = 1; c < 16; ++c) screen.hardware_palette[c] = {c, static_cast<uint8_t>(63 - c), 30};
    return screen;
}

TEST(PictureFit, KeepsSquarePixelsAndCentres) {
    struct Case { int width, height; Placement placement; };
    const Case cases[] = {
        {640, 400, {0, 0, 640, 400}},
        {1920, 1080, {96, 0, 1728, 1080}},
        {1280, 1024, {0, 112, 1280, 800}},
        {80, 48, {1, 0, 77, 48}},   // an 80x24 terminal in half rows
        {40, 24, {1, 0, 38, 24}},
        {3, 2, {0, 0, 3, 2}},
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
        {0, 50, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::fit_picture(c.width, c.height), c.placement) << c.width << "x" << c.height;
    }
}

TEST(PictureFit, OutputPositionsMapBackToScreenPixels) {
    Placement p = frontend::fit_picture(1920, 1080);
    frontend::ScreenPoint corner = frontend::screen_point(p, 96.5, 0.5);
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0);
    frontend::ScreenPoint middle = frontend::screen_point(p, 960, 540);
    EXPECT_EQ(middle.x, 320);
    EXPECT_EQ(middle.y, 200);
    frontend::ScreenPoint outside = frontend::screen_point(p, 1919, 1079);  // in the black bar
    EXPECT_EQ(outside.x, 639);
    EXPECT_EQ(outside.y, 399);
}

// A terminal of every size from 40x12 up shows each of several lone lit pixels somewhere,
// each in its own colour.
TEST(TerminalDownscale, ALoneLitPixelNeverDisappears) {
    // Along each axis the blocks that output pixels stand for leave no source pixel out.
    for (int inputs : {host::screen_width, host::screen_height}) {
        for (int outputs = 1; outputs <= 1500; ++outputs) {
            int covered = 0;
            for (int i = 0; i < outputs; ++i) {
                frontend::Span s = frontend::source_span(i, outputs, inputs);
                ASSERT_LE(s.begin, covered) << outputs << " of " << inputs;
                ASSERT_LT(s.begin, s.end);
                covered = std::max(covered, s.end);
            }
            ASSERT_EQ(covered, inputs) << outputs << " of " << inputs;
        }
    }

    struct Lit { int x, y; };
    const Lit lone[] = {{0, 0}, {639, 0}, {0, 399}, {639, 399}, {320, 200}, {40, 380}, {333, 17}};  // apart: each alone in its block
    host::Screen screen = shown_screen();
    for (size_t i = 0; i < std::size(lone); ++i) {
        screen.pages[0][static_cast<size_t>(lone[i].y * host::screen_width + lone[i].x)] = static_cast<uint8_t>(i + 1);
    }
    std::vector<std::pair<int, int>> sizes;
    for (int columns = 40; columns <= 220; ++columns) {
        for (int rows : {12, 13, 24, 25, 51}) sizes.push_back({columns, rows});
    }
    for (int rows = 12; rows <= 90; ++rows) {
        for (int columns : {40, 41, 80, 133}) sizes.push_back({columns, rows});
    }
    for (auto size : std::vector<std::pair<int, int>>{{300, 100}, {641, 201}, {700, 230}}) sizes.push_back(size);

    for (auto [columns, rows] : sizes) {
        frontend::CellPicture picture = frontend::terminal_picture(screen, columns, rows, frontend::ColorDepth::truecolor);
        std::set<frontend::TermColor> seen;
        for (const frontend::Cell& cell : picture.cells) {
            seen.insert(cell.top);
            seen.insert(cell.bottom);
        }
        for (size_t i = 0; i < std::size(lone); ++i) {
            const host::HardwareColor& h = screen.hardware_palette[i + 1];
            frontend::TermColor color = frontend::term_color(
                {frontend::widen_component(h.red, 6), frontend::widen_component(h.green, 6), frontend::widen_component(h.blue, 6)},
                frontend::ColorDepth::truecolor);
            EXPECT_TRUE(seen.count(color)) << "pixel " << lone[i].x << "," << lone[i].y << " lost at " << columns << "x" << rows;
        }
    }
}

TEST(TerminalDownscale, ABlockShowsItsCommonestLitColour) {
    host::Screen screen = shown_screen();
    // Left half of the screen colour 2 with a sprinkle of 5; right half black but for one 7.
    for (int y = 0; y < host::screen_height; ++y) {
        for (int x = 0; x < host::screen_width / 2; ++x) screen.pages[0][static_cast<size_t>(y * 640 + x)] = (x + y) % 7 ? 2 : 5;
    }
    screen.pages[0][static_cast<size_t>(100 * 640 + 500)] = 7;
    std::vector<uint8_t> small(2);
    frontend::downscale(screen.view_pixels(), 2, 1, [&](int y, std::span<const frontend::LitRun> runs) {
        for (const frontend::LitRun& run : runs) {
            for (int x = run.begin; x < run.end; ++x) small[static_cast<size_t>(y * 2 + x)] = run.color;
        }
    });
    EXPECT_EQ(small, (std::vector<uint8_t>{2, 7}));
}

TEST(TerminalDownscale, TinyAndEmptyTerminalsGetWhatFits) {
    host::Screen screen = shown_screen();
    screen.pages[0].fill(4);
    for (auto [columns, rows] : std::vector<std::pair<int, int>>{{0, 0}, {0, 24}, {80, 0}, {1, 1}, {3, 1}, {2, 5}}) {
        frontend::CellPicture picture = frontend::terminal_picture(screen, columns, rows, frontend::ColorDepth::indexed256);
        EXPECT_EQ(picture.cells.size(), static_cast<size_t>(columns * rows));
        EXPECT_LE(picture.placement.x + picture.placement.width, columns);
        EXPECT_LE(picture.placement.y + picture.placement.height, rows * 2);
    }
}

}  // namespace
