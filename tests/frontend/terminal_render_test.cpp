#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "frontend/console_colors.h"
#include "frontend/terminal_render.h"

namespace {

using frontend::Cell;
using frontend::CellPicture;
using frontend::ColorDepth;
using frontend::RenderStyle;
using frontend::CellShape;
using frontend::TermColor;

// One frame's bytes from a renderer of its own.
std::string render_frame(const CellPicture& shown, const CellPicture& next, const RenderStyle& style) {
    frontend::FrameRenderer renderer;
    return renderer.render(shown, next, style);
}

// Just enough of a terminal to replay what the renderer writes: cursor positioning (CUP, CUF,
// CUB, CUD, carriage return, line feed, backspace), colours (SGR 38/48 in both forms, and
// reset; on the Linux console its own 30-37, 40-47 and 90-97, and 22), erasing all of it in the
// background colour, space, the two half blocks and the full block. Anything else fails.
class MiniTerminal {
public:
    MiniTerminal(int columns, int rows)
        : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)), backgrounds_(cells_.size()) {}
    explicit MiniTerminal(const CellPicture& shown) : MiniTerminal(shown.columns, shown.rows) { cells_ = shown.cells; }

    void play(const std::string& bytes, ColorDepth depth) {
        for (size_t i = 0; i < bytes.size();) {
            if (bytes.compare(i, 2, "\x1b[") == 0) {
                size_t end = bytes.find_first_of("HCDBmhlJ", i + 2);
                ASSERT_NE(end, std::string::npos);
                sequence(bytes.substr(i + 2, end - i - 2), bytes[end], depth);
                i = end + 1;
            } else if (bytes[i] == '\r') {
                column_ = 0;
                pending_wrap_ = false;
                i += 1;
            } else if (bytes[i] == '\n') {  // a line feed alone: down, in the same column
                ASSERT_FALSE(pending_wrap_);
                ASSERT_LT(++row_, rows_) << "a line feed from the last row scrolls";
                i += 1;
            } else if (bytes[i] == '\b') {
                ASSERT_FALSE(pending_wrap_);
                ASSERT_GE(--column_, 0);
                i += 1;
            } else if (bytes[i] == ' ') {
                put(bg_, bg_);
                i += 1;
            } else if (bytes.compare(i, 3, "\u2580") == 0) {
                put(fg_, bg_);
                i += 3;
            } else if (bytes.compare(i, 3, "\u2584") == 0) {
                put(bg_, fg_);
                i += 3;
            } else if (bytes.compare(i, 3, "\u2588") == 0) {
                put(fg_, fg_);
                i += 3;
            } else {
                FAIL() << "unexpected byte " << int(static_cast<unsigned char>(bytes[i])) << " at " << i;
            }
        }
    }

    const std::vector<Cell>& cells() const { return cells_; }
    // The background each cell was last drawn on: what shows at its edges where a font's glyph
    // does not reach them (a space is all background).
    const std::vector<TermColor>& backgrounds() const { return backgrounds_; }
    // The cells of a picture laid out in this terminal.
    std::vector<Cell> cells_of(const CellPicture& picture) const {
        std::vector<Cell> cells;
        for (int row = picture.top; row < picture.top + picture.rows; ++row) {
            const auto at = cells_.begin() + row * columns_;
            cells.insert(cells.end(), at + picture.left, at + picture.left + picture.columns);
        }
        return cells;
    }
    // Whether every cell around the picture is all `color`.
    bool around_is(const CellPicture& picture, TermColor color) const {
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const bool inside = row >= picture.top && row < picture.top + picture.rows && column >= picture.left &&
                                    column < picture.left + picture.columns;
                if (!inside && cells_[static_cast<size_t>(row * columns_ + column)] != Cell{color, color}) return false;
            }
        }
        return true;
    }

private:
    static constexpr TermColor unset = 0xFFFFFFFF;

    void sequence(const std::string& params, char final, ColorDepth depth) {
        std::vector<int> p;
        size_t at = params[0] == '?' ? 1 : 0;
        while (at < params.size()) {
            size_t semicolon = params.find(';', at);
            p.push_back(std::stoi(params.substr(at, semicolon - at)));
            at = semicolon == std::string::npos ? params.size() : semicolon + 1;
        }
        if (final == 'H') {
            row_ = (p.size() > 0 ? p[0] : 1) - 1;
            column_ = (p.size() > 1 ? p[1] : 1) - 1;
            pending_wrap_ = false;
        } else if (final == 'C' || final == 'D') {
            ASSERT_FALSE(pending_wrap_);
            column_ += (p.empty() ? 1 : p[0]) * (final == 'C' ? 1 : -1);
            ASSERT_GE(column_, 0);
            ASSERT_LT(column_, columns_);
        } else if (final == 'B') {
            ASSERT_FALSE(pending_wrap_);
            row_ += p.empty() ? 1 : p[0];
            ASSERT_LT(row_, rows_);
        } else if (final == 'm' && depth == ColorDepth::console) {
            console_colors(p);
        } else if (final == 'm') {
            if (p.empty()) { fg_ = bg_ = unset; return; }
            for (size_t k = 0; k < p.size();) {
                ASSERT_TRUE(p[k] == 38 || p[k] == 48);
                TermColor& target = p[k] == 38 ? fg_ : bg_;
                if (depth == ColorDepth::truecolor) {
                    ASSERT_EQ(p[k + 1], 2);
                    target = static_cast<TermColor>((p[k + 2] << 16) | (p[k + 3] << 8) | p[k + 4]);
                    k += 5;
                } else {
                    ASSERT_EQ(p[k + 1], 5);
                    target = static_cast<TermColor>(p[k + 2]);
                    k += 3;
                }
            }
        } else if (final == 'J') {
            ASSERT_EQ(params, "2");
            ASSERT_NE(bg_, unset);
            cells_.assign(cells_.size(), Cell{bg_, bg_});
        } else {
            ASSERT_EQ(params, "?2026");  // synchronized output on and off
        }
    }

    // As the console takes them: 90-97 sets bold as well as the colour, 30-37 keeps the bold
    // (their colour shown bright), and 22 clears it; no background is bright.
    void console_colors(const std::vector<int>& p) {
        if (p.empty()) {
            console_base_ = bg_ = unset;
            bold_ = false;
        }
        for (int n : p) {
            if (n == 22) {
                bold_ = false;
            } else if (n >= 30 && n <= 37) {
                console_base_ = static_cast<TermColor>(n - 30);
            } else if (n >= 90 && n <= 97) {
                console_base_ = static_cast<TermColor>(n - 90);
                bold_ = true;
            } else if (n >= 40 && n <= 47) {
                bg_ = static_cast<TermColor>(n - 40);
            } else {
                FAIL() << "not the console's: SGR " << n;
            }
        }
        fg_ = console_base_ == unset ? unset : console_base_ + (bold_ ? 8 : 0);
    }

    void put(TermColor top, TermColor bottom) {
        ASSERT_FALSE(pending_wrap_) << "a glyph past the last column";
        ASSERT_NE(top, unset);
        ASSERT_NE(bottom, unset);
        ASSERT_LT(row_, rows_);
        cells_[static_cast<size_t>(row_ * columns_ + column_)] = {top, bottom};
        backgrounds_[static_cast<size_t>(row_ * columns_ + column_)] = bg_;
        if (++column_ == columns_) { column_ = columns_ - 1; pending_wrap_ = true; }
    }

    int columns_, rows_;
    std::vector<Cell> cells_;
    std::vector<TermColor> backgrounds_;
    int row_ = 0, column_ = 0;
    bool pending_wrap_ = false;
    TermColor fg_ = unset, bg_ = unset;
    TermColor console_base_ = unset;  // 0-7, shown bright where bold
    bool bold_ = false;
};

CellPicture blank(int columns, int rows, TermColor color = 0) {
    CellPicture p;
    p.columns = columns;
    p.rows = rows;
    p.cells.assign(static_cast<size_t>(columns * rows), Cell{color, color});
    return p;
}

// The same, in a terminal that has more cells: at `left`, `top` of one of `terminal_columns` x
// `terminal_rows`.
CellPicture blank_in(int columns, int rows, int left, int top, int terminal_columns, int terminal_rows,
                     TermColor color = 0) {
    CellPicture p = blank(columns, rows, color);
    p.left = left;
    p.top = top;
    p.terminal_columns = terminal_columns;
    p.terminal_rows = terminal_rows;
    return p;
}

// The changes, then what the caller writes after them (the text over the picture), then the
// cursor back in the corner, all within the synchronized-output marks where the terminal has
// them; an unchanged frame writes nothing else. Whether any change was written is told apart
// from what follows.
TEST(TerminalRender, AFrameIsItsChangesThenWhatFollowsThemWithinTheMarks) {
    const CellPicture shown = blank(10, 3);
    CellPicture changed = shown;
    changed.cells[2] = {0xFF0000, 0xFF0000};
    const std::string changes = "\x1b[1;3H\x1b[48;2;255;0;0m \x1b[m";
    const std::string park = "\x1b[H";  // the cursor back in the corner, once anything was written
    struct Case {
        const char* what;
        bool synchronized;
        const CellPicture& next;
        std::string after, bytes;
        bool wrote_changes;
    };
    const Case cases[] = {
        {"unchanged", true, shown, "", "\x1b[?2026h\x1b[?2026l", false},
        {"unchanged, no marks", false, shown, "", "", false},
        {"changed", true, changed, "", "\x1b[?2026h" + changes + park + "\x1b[?2026l", true},
        {"unchanged, text after", true, shown, "text", "\x1b[?2026htext" + park + "\x1b[?2026l", false},
        {"changed, text after", true, changed, "text", "\x1b[?2026h" + changes + "text" + park + "\x1b[?2026l", true},
        {"changed, text after, no marks", false, changed, "text", changes + "text" + park, true},
        {"unchanged, text after, no marks", false, shown, "text", "text" + park, false},
    };
    // One renderer for all, as the presenter keeps it: what it tells is of the last frame alone.
    frontend::FrameRenderer renderer;
    for (const Case& c : cases) {
        EXPECT_EQ(renderer.render(shown, c.next, {ColorDepth::truecolor, c.synchronized}, c.after), c.bytes) << c.what;
        EXPECT_EQ(renderer.wrote_changes(), c.wrote_changes) << c.what;
    }
}

TEST(TerminalRender, WritesOnlyTheChangedCellsWithShortMovesAndNoRepeatedColours) {
    CellPicture before = blank(10, 3);
    // A star gone from the last row, so that black is the ground most changed halves have.
    for (size_t k : {20, 21, 22}) before.cells[k] = {0xFF0000, 0xFF0000};
    CellPicture after = blank(10, 3);
    after.cells[2] = {0xFF0000, 0};        // row 0, column 2
    after.cells[3] = {0xFF0000, 0};        // the next cell: no move, no colour
    after.cells[6] = {0xFF0000, 0xFF0000}; // three columns on: the two black cells between
                                           // written again as spaces, shorter than a move; a
                                           // space on red
    after.cells[15] = {0, 0x0000FF};       // row 1, column 5: the lower half, on black again;
                                           // down and back as a line feed and backspaces, where
                                           // a line feed reaches the terminal as it is
    const std::string first_row = "\x1b[1;3H\x1b[38;2;255;0;0;48;2;0;0;0m\u2580\u2580  \x1b[48;2;255;0;0m ";
    EXPECT_EQ(render_frame(before, after, {ColorDepth::truecolor, false, CellShape::halves, true}),
              first_row + "\n\b\b\x1b[38;2;0;0;255;48;2;0;0;0m\u2584\r\n   \x1b[m\x1b[H");
    EXPECT_EQ(render_frame(before, after, {ColorDepth::truecolor, false}),
              first_row + "\x1b[B\b\b\x1b[38;2;0;0;255;48;2;0;0;0m\u2584\x1b[3H   \x1b[m\x1b[H");
}

TEST(TerminalRender, EachCellTakesTheFormThatWritesLeast) {
    const TermColor black = 0x000000, red = 0xFF0000, green = 0x00FF00;
    struct Case {
        const char* what;
        std::vector<std::pair<int, Cell>> before, after;  // cells of a black row of twelve
        std::string bytes;
    };
    const Case cases[] = {
        {"a run of one colour: spaces on it rather than full blocks",
         {},
         {{0, {red, red}}, {1, {red, red}}, {2, {red, red}}, {3, {red, red}}, {4, {red, red}}},
         "\x1b[H\x1b[48;2;255;0;0m     \x1b[m\x1b[H"},
        {"a star moves on: ground as spaces, a cell on the way written again, and the star's cell a "
         "space on its colour, where a full block on the ground would leave black lines around it",
         {{1, {red, red}}, {2, {red, red}}, {3, {red, red}}},
         {{5, {red, red}}},
         "\x1b[1;2H\x1b[48;2;0;0;0m    \x1b[48;2;255;0;0m \x1b[m\x1b[H"},
        {"half blocks turned so that the colours set serve again: green over red, which goes with the "
         "green cells after the red ones, is a lower half in the colours they left",
         {},
         {{0, {red, green}}, {1, {green, red}}, {2, {red, green}}},
         "\x1b[H\x1b[38;2;255;0;0;48;2;0;255;0m\u2580\x1b[C\u2580\x1b[1;2H\u2584\x1b[m\x1b[H"},
        {"a lone cell in the foreground colour is a space on it all the same: a full block, shorter, "
         "would leave lines of the green background around it",
         {},
         {{0, {red, green}}, {1, {red, red}}},
         "\x1b[H\x1b[38;2;255;0;0;48;2;0;255;0m\u2580\x1b[48;2;255;0;0m \x1b[m\x1b[H"},
        {"a row across a star: its edges half blocks on the ground, then its inside spaces on its colour, "
         "the background set once rather than at each edge",
         {},
         {{1, {black, red}}, {2, {red, red}}, {3, {red, red}}, {4, {black, red}}},
         "\x1b[1;2H\x1b[38;2;255;0;0;48;2;0;0;0m\u2584\x1b[2C\u2584\x1b[1;3H\x1b[48;2;255;0;0m  \x1b[m\x1b[H"},
    };
    for (const Case& c : cases) {
        CellPicture before = blank(12, 1), after = blank(12, 1);
        for (auto [at, cell] : c.before) before.cells[static_cast<size_t>(at)] = cell;
        for (auto [at, cell] : c.after) after.cells[static_cast<size_t>(at)] = cell;
        EXPECT_EQ(render_frame(before, after, {ColorDepth::truecolor, false}), c.bytes) << c.what;
    }
}

// The Linux console shows a bright background dim: a bright colour is always in front, as a full
// block where it is alone (the console's bitmap font fills the cell), and 90-97 set bold as well,
// which 30-37 would keep.
TEST(TerminalRender, OnTheConsoleABrightColourIsAlwaysTheForeground) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, Cell>> after;  // cells of a black row of twelve
        std::string bytes;
    };
    const Case cases[] = {
        {"a bright colour alone: full blocks, not spaces on a background that shows dim",
         {{0, {9, 9}}, {1, {9, 9}}},
         "\x1b[H\x1b[91m\u2588\u2588\x1b[m\x1b[H"},
        {"a dim colour alone: a space on it", {{0, {1, 1}}}, "\x1b[H\x1b[41m \x1b[m\x1b[H"},
        {"bright over the ground: the upper half", {{0, {12, 0}}}, "\x1b[H\x1b[94;40m\u2580\x1b[m\x1b[H"},
        {"dim over bright: the lower half, with the bright one in front", {{0, {1, 12}}},
         "\x1b[H\x1b[94;41m\u2584\x1b[m\x1b[H"},
        {"a dim foreground after a bright one clears the bold", {{0, {9, 0}}, {1, {1, 0}}},
         "\x1b[H\x1b[91;40m\u2580\x1b[22;31m\u2580\x1b[m\x1b[H"},
    };
    for (const Case& c : cases) {
        CellPicture before = blank(12, 1), after = blank(12, 1);
        for (auto [at, cell] : c.after) after.cells[static_cast<size_t>(at)] = cell;
        const std::string bytes = render_frame(before, after, {ColorDepth::console, false});
        EXPECT_EQ(bytes, c.bytes) << c.what;
        MiniTerminal terminal(before);
        terminal.play(bytes, ColorDepth::console);
        EXPECT_EQ(terminal.cells(), after.cells) << c.what;
    }
}

TEST(TerminalRender, ChangesAreWrittenColourByColourWithTheGroundGoingToItsNearestStar) {
    // A red star and a blue one over two rows; the blue one has moved left, leaving column 9 of
    // the first row to the ground. Row by row, the colour would be set four times.
    const TermColor red = 0xFF0000, blue = 0x0000FF;
    CellPicture before = blank(12, 2), after = blank(12, 2);
    before.cells[9] = {blue, 0};
    for (int row : {0, 1}) {
        after.cells[static_cast<size_t>(row * 12 + 1)] = {red, 0};
        after.cells[static_cast<size_t>(row * 12 + 8)] = {blue, 0};
    }
    EXPECT_EQ(render_frame(before, after, {ColorDepth::truecolor, false, CellShape::halves, true}),
              "\x1b[1;2H\x1b[38;2;255;0;0;48;2;0;0;0m\u2580"
              "\n\b\u2580"
              "\x1b[1;9H\x1b[38;2;0;0;255m\u2580 "
              "\n\b\b\u2580"
              "\x1b[m\x1b[H");
    // In whole cells a colour is the background, which the ground would have to set back: the
    // cells that turn to the ground go as a colour of their own.
    before.cells[9] = {blue, blue};
    for (int row : {0, 1}) {
        after.cells[static_cast<size_t>(row * 12 + 1)] = {red, red};
        after.cells[static_cast<size_t>(row * 12 + 8)] = {blue, blue};
    }
    EXPECT_EQ(render_frame(before, after, {ColorDepth::truecolor, false, CellShape::whole, true}),
              "\x1b[1;2H\x1b[48;2;255;0;0m "
              "\n\b "
              "\x1b[1;9H\x1b[48;2;0;0;255m "
              "\n\b "
              "\x1b[1;10H\x1b[48;2;0;0;0m "
              "\x1b[m\x1b[H");
}

TEST(TerminalRender, ReplayedFramesShowExactlyTheNextPicture) {
    std::mt19937 random(7);
    // A small terminal, a large one where relative moves beat the absolute ones more often, and
    // cells in the middle of a terminal with more of them, where moves count from its corner.
    // Whole cells are for a terminal without block glyphs: nothing but ASCII may reach it. On the
    // console bright colours (8-15) are in the pictures as they are made: in half blocks, in a
    // cell alone or with one that can be a background; in whole cells of spaces and full blocks
    // (a console font without half blocks), anywhere.
    for (const CellPicture& layout : {blank(17, 5), blank(120, 30), blank_in(17, 5, 3, 2, 23, 9)}) {
        for (ColorDepth depth : {ColorDepth::truecolor, ColorDepth::indexed256, ColorDepth::console}) {
            for (CellShape shape : {CellShape::halves, CellShape::whole, CellShape::blocks}) {
                const bool console = depth == ColorDepth::console;
                const std::vector<TermColor> colors = !console ? std::vector<TermColor>{0, 0x112233, 0xFFFFFF, 16, 231}
                                                      : shape == CellShape::whole ? std::vector<TermColor>{0, 1, 4, 7, 3}
                                                                                  : std::vector<TermColor>{0, 1, 7, 9, 15};
                const int columns = layout.columns, rows = layout.rows;
                auto play = [&](MiniTerminal& terminal, const std::string& bytes) {
                    if (shape == CellShape::whole) {
                        ASSERT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
                    }
                    terminal.play(bytes, depth);
                };
                CellPicture shown = layout;
                MiniTerminal terminal(std::max(layout.terminal_columns, columns), std::max(layout.terminal_rows, rows));
                play(terminal, render_frame(CellPicture{}, shown, {depth, true, shape}));
                const int many = columns * rows / 2;
                for (int frame = 0; frame < 200; ++frame) {
                    CellPicture next = shown;
                    // Now and then many changes at once: runs, and cells on the way written again.
                    int changes = static_cast<int>(random() % static_cast<unsigned>(frame % 4 == 0 ? many : 12));
                    for (int k = 0; k < changes; ++k) {
                        Cell& cell = next.cells[random() % next.cells.size()];
                        cell.top = colors[random() % 5];
                        cell.bottom = shape != CellShape::halves ? cell.top : colors[random() % 5];
                        if (console && cell.top != cell.bottom && !frontend::console_takes_background(cell.top)) {
                            cell.bottom = frontend::console_background(cell.bottom);
                        }
                    }
                    play(terminal, render_frame(shown, next, {depth, frame % 2 == 0, shape, frame % 3 != 0}));
                    ASSERT_EQ(terminal.cells_of(next), next.cells) << columns << "x" << rows << " frame " << frame;
                    shown = next;
                }
            }
        }
    }
}

// Stars moving over a black ground, as in the star field: wherever a cell has black in it, it is
// drawn on black, so that no seam of a star's colour is left around a glyph there; and a cell
// of a star alone is drawn on a colour of its own, so that no black seams run across the star.
TEST(TerminalRender, ACellIsDrawnOnTheGroundWhereItHasAnyAndElseOnAColourOfItsOwn) {
    std::mt19937 random(5);
    const TermColor star_colors[] = {0x112233, 0xFFFFFF, 0xAA5500};
    CellPicture shown = blank(60, 20), next = shown;
    MiniTerminal terminal(shown);
    size_t cells_with_ground_drawn = 0, cells_of_stars_drawn = 0;
    for (int frame = 0; frame < 100; ++frame) {
        next.cells.assign(next.cells.size(), Cell{0, 0});
        // Large stars of whole cells and small ones of a half, where each frame puts them.
        for (int star = 0; star < 40; ++star) {
            const size_t at = random() % (next.cells.size() - 3);
            const TermColor color = star_colors[random() % 3];
            const int size = static_cast<int>(random() % 4);
            for (int k = 0; k < std::max(size, 1); ++k) {
                Cell& cell = next.cells[at + static_cast<size_t>(k)];
                cell = size == 0 ? (random() % 2 ? Cell{color, cell.bottom} : Cell{cell.top, color}) : Cell{color, color};
            }
        }
        terminal.play(render_frame(shown, next, {ColorDepth::truecolor, false, CellShape::halves, true}),
                      ColorDepth::truecolor);
        ASSERT_EQ(terminal.cells(), next.cells) << "frame " << frame;
        for (size_t k = 0; k < next.cells.size(); ++k) {
            const Cell& cell = next.cells[k];
            const TermColor background = terminal.backgrounds()[k];
            if (cell.top != 0 && cell.bottom != 0) {
                ASSERT_TRUE(background == cell.top || background == cell.bottom) << "frame " << frame << " cell " << k;
                ++cells_of_stars_drawn;
                continue;
            }
            ASSERT_EQ(background, 0u) << "frame " << frame << " cell " << k;
            ++cells_with_ground_drawn;
        }
        shown = next;
    }
    EXPECT_GT(cells_with_ground_drawn, 0u);
    EXPECT_GT(cells_of_stars_drawn, 0u);
}

TEST(TerminalRender, AFrameOfMoreColoursThanTheOrderTellsApartIsShownExactly) {
    // 600 colours in a frame: past a few hundred the order stops telling them apart.
    CellPicture shown = blank(40, 15), next = shown;
    for (size_t k = 0; k < next.cells.size(); ++k) next.cells[k] = {static_cast<TermColor>(k * 7919 + 1), static_cast<TermColor>(k)};
    MiniTerminal terminal(shown);
    terminal.play(render_frame(shown, next, {ColorDepth::truecolor, false}), ColorDepth::truecolor);
    EXPECT_EQ(terminal.cells(), next.cells);
}

TEST(TerminalRender, AFrameOfAnotherSizeIsDrawnWhole) {
    CellPicture big = blank(6, 4, 0x010101);
    std::string bytes = render_frame(blank(5, 4, 0x010101), big, {ColorDepth::truecolor, false});
    MiniTerminal terminal(6, 4);
    terminal.play(bytes, ColorDepth::truecolor);
    EXPECT_EQ(terminal.cells(), big.cells);
}

// Cells drawn whole in a terminal with more cells than they are leave nothing of what was shown
// around them: the rest is blanked in black.
TEST(TerminalRender, TheTerminalAroundTheCellsIsBlank) {
    const TermColor junk = 0xABCDEF, ground = 0x010101;
    struct Case {
        const char* what;
        CellPicture shown, next;
        TermColor black;
        ColorDepth depth;
    };
    const Case cases[] = {
        {"first frame", CellPicture{}, blank_in(6, 4, 3, 2, 12, 9, ground), 0, ColorDepth::truecolor},
        {"first frame, 256 colours", CellPicture{}, blank_in(6, 4, 3, 2, 12, 9, 16), 16, ColorDepth::indexed256},
        {"the terminal grew", blank_in(6, 4, 2, 2, 10, 9, ground), blank_in(6, 4, 3, 2, 12, 9, ground), 0,
         ColorDepth::truecolor},
        {"from no margins to margins", blank(12, 9, ground), blank_in(6, 4, 3, 2, 12, 9, ground), 0, ColorDepth::truecolor},
    };
    for (const Case& c : cases) {
        MiniTerminal terminal(12, 9);
        terminal.play(render_frame(CellPicture{}, blank(12, 9, junk), {c.depth, false}), c.depth);
        terminal.play(render_frame(c.shown, c.next, {c.depth, false}), c.depth);
        EXPECT_EQ(terminal.cells_of(c.next), c.next.cells) << c.what;
        EXPECT_TRUE(terminal.around_is(c.next, c.black)) << c.what;
    }
}

TEST(TerminalRender, The256ColourTableIsMatchedToTheNearestEntry) {
    struct Case { frontend::Rgb rgb; TermColor index; };
    const Case cases[] = {
        {{0, 0, 0}, 16},     {{255, 255, 255}, 231}, {{255, 0, 0}, 196}, {{0, 0, 255}, 21},
        {{95, 135, 175}, 67}, {{128, 128, 128}, 244}, {{8, 8, 8}, 232},   {{238, 238, 238}, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::term_color(c.rgb, ColorDepth::indexed256), c.index)
            << int(c.rgb.red) << "," << int(c.rgb.green) << "," << int(c.rgb.blue);
    }
    EXPECT_EQ(frontend::term_color({1, 2, 3}, ColorDepth::truecolor), 0x010203u);
}

}  // namespace
