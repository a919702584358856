#include <gtest/gtest.h>

#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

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

// The 24-bit colour that the terminal shows for colour `c` of the screen's palette.
frontend::TermColor truecolor_of(const host::Screen& screen, size_t c) {
    const host::HardwareColor& h = screen.hardware_palette[c];
    return frontend::term_color(
        {frontend::widen_component(h.red, 6), frontend::widen_component(h.green, 6), frontend::widen_component(h.blue, 6)},
        frontend::ColorDepth::truecolor);
}

// The downscale as runs, spread out into one colour number per output pixel.
std::vector<uint8_t> downscaled(const host::Screen& screen, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    int last_row = -1;
    frontend::downscale(screen.view_pixels(), width, height, [&](int y, std::span<const frontend::LitRun> runs) {
        EXPECT_GT(y, last_row);
        last_row = y;
        int last_end = 0;
        for (const frontend::LitRun& run : runs) {
            EXPECT_GE(run.begin, last_end) << "runs out of order or overlapping in row " << y;
            EXPECT_NE(run.color, 0);
            last_end = run.end;
            for (int x = run.begin; x < run.end; ++x) out[static_cast<size_t>(y * width + x)] = run.color;
        }
    });
    return out;
}

// The same, the plain way: every pixel of every block counted.
std::vector<uint8_t> counted(const host::Screen& screen, int width, int height) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y) {
        frontend::Span rows = frontend::source_span(y, height, host::screen_height);
        for (int x = 0; x < width; ++x) {
            frontend::Span columns = frontend::source_span(x, width, host::screen_width);
            int count[16] = {};
            for (int sy = rows.begin; sy < rows.end; ++sy) {
                for (int sx = columns.begin; sx < columns.end; ++sx) ++count[screen.pixel(0, sx, sy) & 15];
            }
            uint8_t best = 0;  // the commonest lit colour, the lowest of equals
            for (uint8_t c = 1; c < 16; ++c) {
                if (count[c] > 0 && (best == 0 || count[c] > count[best])) best = c;
            }
            out.push_back(best);
        }
    }
    return out;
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

// A terminal's cells show the picture up to one cell column a pixel and one cell row for two
// pixel rows; the cells of a larger terminal are centred in it.
TEST(PictureFit, CellsAreNoMoreThanTheScreenHasPixels) {
    struct Case { int columns, rows; frontend::CellArea area; };
    const Case cases[] = {
        {80, 24, {0, 0, 80, 24}},
        {640, 200, {0, 0, 640, 200}},
        {641, 201, {0, 0, 640, 200}},  // one left over: after the cells
        {642, 203, {1, 1, 640, 200}},
        {2000, 50, {680, 0, 640, 50}},
        {100, 2000, {0, 900, 100, 200}},
        {2000, 2000, {680, 900, 640, 200}},
        {65535, 65535, {32447, 32667, 640, 200}},
        {0, 0, {0, 0, 0, 0}},
        {0, 300, {0, 50, 0, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::fit_cells(c.columns, c.rows), c.area) << c.columns << "x" << c.rows;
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
        for (frontend::CellShape shape : {frontend::CellShape::halves, frontend::CellShape::whole}) {
            frontend::CellPicture picture = frontend::terminal_picture(screen, columns, rows, frontend::ColorDepth::truecolor, shape);
            std::set<frontend::TermColor> seen;
            for (const frontend::Cell& cell : picture.cells) {
                seen.insert(cell.top);
                seen.insert(cell.bottom);
            }
            for (size_t i = 0; i < std::size(lone); ++i) {
                EXPECT_TRUE(seen.count(truecolor_of(screen, i + 1))) << "pixel " << lone[i].x << "," << lone[i].y << " lost at " << columns << "x" << rows;
            }
        }
    }
}

// A terminal without block glyphs shows each cell in one colour: the lit half's, the upper one's
// where both are lit, the ground where neither is.
TEST(TerminalDownscale, WholeCellsTakeTheirLitHalf) {
    host::Screen screen = shown_screen();
    // At 640x200 cells each half is one pixel row: cells 0..3 of the first row.
    auto put = [&](int x, int y, uint8_t color) { screen.pages[0][static_cast<size_t>(y * host::screen_width + x)] = color; };
    put(1, 0, 3);
    put(2, 1, 4);
    put(3, 0, 5), put(3, 1, 6);
    const frontend::CellPicture picture =
        frontend::terminal_picture(screen, 640, 200, frontend::ColorDepth::truecolor, frontend::CellShape::whole);
    const size_t expected[] = {0, 3, 4, 5};
    for (size_t c = 0; c < std::size(expected); ++c) {
        const frontend::TermColor color = truecolor_of(screen, expected[c]);
        EXPECT_EQ(picture.cells[c], (frontend::Cell{color, color})) << "cell " << c;
    }
}

// On the Linux console a bright colour cannot be a background: a cell has one at most, unless
// both halves are the same, the lower one of two taking its dim form; in whole cells, all
// background, every colour is its dim form; in whole cells of spaces and full blocks (a font
// without half blocks) each keeps its own.
TEST(TerminalDownscale, OnTheConsoleACellHasOneColourThatCannotBeABackgroundAtMost) {
    host::Screen screen = shown_screen();
    // In the console's colours: 3 light red (9), 4 light blue (12), 5 red (1).
    screen.hardware_palette[3] = {63, 21, 21};
    screen.hardware_palette[4] = {21, 21, 63};
    screen.hardware_palette[5] = {42, 0, 0};
    // At 640x200 cells each half is one pixel row: cells 0..3 of the first row.
    auto put = [&](int x, uint8_t top, uint8_t bottom) {
        screen.pages[0][static_cast<size_t>(x)] = top;
        screen.pages[0][static_cast<size_t>(host::screen_width + x)] = bottom;
    };
    put(0, 3, 4);
    put(1, 3, 5);
    put(2, 3, 3);
    put(3, 4, 0);
    struct Case {
        frontend::CellShape shape;
        std::vector<frontend::Cell> cells;
    };
    const Case cases[] = {
        {frontend::CellShape::halves, {{9, 4}, {9, 1}, {9, 9}, {12, 0}}},
        {frontend::CellShape::whole, {{1, 1}, {1, 1}, {1, 1}, {4, 4}}},
        {frontend::CellShape::blocks, {{9, 9}, {9, 9}, {9, 9}, {12, 12}}},
    };
    for (const Case& c : cases) {
        const frontend::CellPicture picture = frontend::terminal_picture(screen, 640, 200, frontend::ColorDepth::console, c.shape);
        EXPECT_EQ(std::vector<frontend::Cell>(picture.cells.begin(), picture.cells.begin() + 4), c.cells);
    }
}

TEST(TerminalDownscale, ABlockShowsItsCommonestLitColour) {
    host::Screen screen = shown_screen();
    // Left half of the screen colour 2 with a sprinkle of 5; right half black but for one 7.
    for (int y = 0; y < host::screen_height; ++y) {
        for (int x = 0; x < host::screen_width / 2; ++x) screen.pages[0][static_cast<size_t>(y * 640 + x)] = (x + y) % 7 ? 2 : 5;
    }
    screen.pages[0][static_cast<size_t>(100 * 640 + 500)] = 7;
    EXPECT_EQ(downscaled(screen, 2, 1), (std::vector<uint8_t>{2, 7}));
}

TEST(TerminalDownscale, AgreesWithCountingEveryBlock) {
    std::mt19937 random(3);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<host::Screen> screens(3, shown_screen());
    // Lone pixels; filled squares that overlap, in blocks of more than one colour; and noise
    // with the bits above the colour number set too, which show nothing.
    for (int i = 0; i < 400; ++i) screens[0].pages[0][static_cast<size_t>(pick(host::page_bytes))] = static_cast<uint8_t>(1 + pick(15));
    for (int square = 0; square < 60; ++square) {
        int size = 1 + pick(40), x0 = pick(host::screen_width - size), y0 = pick(host::screen_height - size);
        auto color = static_cast<uint8_t>(1 + pick(15));
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) screens[1].pages[0][static_cast<size_t>(y * host::screen_width + x)] = color;
        }
    }
    for (uint8_t& p : screens[2].pages[0]) p = pick(3) == 0 ? static_cast<uint8_t>(random()) : 0;

    // Shrinking (with blocks of every width up to more than a word), as large, and growing.
    const std::pair<int, int> sizes[] = {{160, 100}, {77, 48}, {33, 17}, {1, 1}, {7, 400},
                                         {640, 400}, {641, 401}, {1000, 3}, {1280, 800}};
    for (size_t s = 0; s < screens.size(); ++s) {
        for (auto [width, height] : sizes) {
            EXPECT_EQ(downscaled(screens[s], width, height), counted(screens[s], width, height))
                << "screen " << s << " at " << width << "x" << height;
        }
    }
}

// However large the terminal says it is, its picture has at most as many cells as the screen has
// pixels, with the whole screen in them, and says where in the terminal they go.
TEST(TerminalDownscale, HugeTerminalsGetNoMoreCellsThanPixels) {
    host::Screen screen = shown_screen();
    screen.pages[0].fill(4);
    struct Case { int columns, rows; frontend::CellArea area; Placement placement; };
    const Case cases[] = {
        {700, 230, {30, 15, 640, 200}, {0, 0, 640, 400}},
        {2000, 50, {680, 0, 640, 50}, {240, 0, 160, 100}},
        {2000, 2000, {680, 900, 640, 200}, {0, 0, 640, 400}},
        {65535, 65535, {32447, 32667, 640, 200}, {0, 0, 640, 400}},
    };
    for (const Case& c : cases) {
        frontend::CellPicture picture = frontend::terminal_picture(screen, c.columns, c.rows, frontend::ColorDepth::indexed256);
        const frontend::CellArea area{picture.left, picture.top, picture.columns, picture.rows};
        EXPECT_EQ(area, c.area) << c.columns << "x" << c.rows;
        EXPECT_EQ(picture.cells.size(), static_cast<size_t>(c.area.columns * c.area.rows)) << c.columns << "x" << c.rows;
        EXPECT_EQ(picture.placement, c.placement) << c.columns << "x" << c.rows;
        EXPECT_EQ(picture.terminal_columns, c.columns);
        EXPECT_EQ(picture.terminal_rows, c.rows);
    }
    // The mouse over the terminal's corners (1-based cells) is over the screen's, the blank around
    // the picture standing for the screen too, so that moving along it is a movement; in its
    // middle, over the screen's middle.
    frontend::CellPicture picture = frontend::terminal_picture(screen, 700, 230, frontend::ColorDepth::indexed256);
    struct Pointed { int column, row; std::pair<int, int> at; };
    for (const Pointed& c : {Pointed{1, 1, {0, 0}}, Pointed{700, 230, {639, 399}}, Pointed{351, 116, {320, 200}}, Pointed{1, 116, {0, 200}},
                             Pointed{10, 116, {8, 200}}}) {
        const frontend::ScreenPoint at = frontend::cell_screen_point(picture, c.column, c.row);
        EXPECT_EQ(std::pair(at.x, at.y), c.at) << c.column << "," << c.row;
    }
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
