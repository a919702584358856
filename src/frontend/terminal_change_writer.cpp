#include "frontend/terminal_change_writer.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "frontend/console_colors.h"

namespace frontend {
namespace {

// A glyph's UTF-8 bytes, padded to four so that they are copied in one go.
struct Glyph {
    char bytes[4];
    size_t size;
};
constexpr Glyph upper_half{"\u2580", 3};
constexpr Glyph lower_half{"\u2584", 3};
constexpr Glyph space{" ", 1};
constexpr Glyph full_block{"\u2588", 3};

// No colour: one left as it is, or not known. Terminal colours are 24 bits at most.
constexpr TermColor unset = 0xFFFFFFFFu;

// One way to write a cell: a glyph drawn in `fg` on `bg` (either left as it is where unset).
struct Form {
    const Glyph* glyph;
    TermColor fg = unset, bg = unset;
};

// Counted without a branch on the value below 1000 (colour components, most rows and columns):
// which way a branch on it goes cannot be foreseen.
size_t digits(uint32_t n) {
    if (n >= 1000) return 3 + digits(n / 1000);
    return size_t{1} + (n >= 10) + (n >= 100);
}

// Bytes gathered in a buffer of its own and handed to the string now and then: a cell's bytes
// go out a few at a time, and the string's own appends cost more than the bytes.
class Output {
public:
    explicit Output(std::string& out) : out_(out) {}
    ~Output() { flush(); }

    // Room for what one cell writes at most: a cursor move, or the cells on the way (fewer
    // bytes than the move), two 24-bit colours and a glyph (copied as four bytes).
    void make_room() {
        if (used_ > sizeof buffer_ - 128) flush();
    }
    // Literals: their length is known here, and so the copy is a move or two.
    template <size_t n>
    void add(const char (&literal)[n]) {
        std::memcpy(buffer_ + used_, literal, n - 1);
        used_ += n - 1;
    }
    void add(char c) { buffer_[used_++] = c; }
    void add(const Glyph& glyph) {
        std::memcpy(buffer_ + used_, glyph.bytes, sizeof glyph.bytes);
        used_ += glyph.size;
    }
    void number(uint32_t n) {
        constexpr size_t most_digits = 10;
        used_ = static_cast<size_t>(std::to_chars(buffer_ + used_, buffer_ + used_ + most_digits, n).ptr - buffer_);
    }
    // ESC [ n final, with n left out where it is 1.
    void step(int n, char final) {
        add("\x1b[");
        if (n != 1) number(static_cast<uint32_t>(n));
        add(final);
    }
    static size_t step_size(int n) { return 3 + (n != 1 ? digits(static_cast<uint32_t>(n)) : 0); }

private:
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

    std::string& out_;
    char buffer_[4096];
    size_t used_ = 0;
};

class Writer {
public:
    Writer(const RenderStyle& style, const CellPicture& next, TermColor ground, std::string& out)
        : style_(style), next_(next), out_(out), ground_(ground), ground_change_size_(3 + color_part_size(false, ground)) {}

    // Writes a changed cell.
    void cell(const Change& change) {
        out_.make_room();
        const int row = change.row, column = change.column;
        const Cell& cell = change.cell;
        move_to(row, column);
        if (cell.top == ground_ && cell.bottom == ground_ && bg_ == ground_) {
            // Most often: ground again where a star was. A space, which needs no colour, costs
            // less than any other form.
            out_.add(space);
            advance(row, column);
            return;
        }
        const Form taken = cheapest_form(cell);
        colors(taken.fg, taken.bg);
        out_.add(*taken.glyph);
        if (taken.fg != unset) fg_ = taken.fg;
        if (taken.bg != unset) bg_ = taken.bg;
        advance(row, column);
    }

    // The whole terminal blank, in the black around the picture (where the terminal fills what it
    // erases with the background colour, as most do).
    void blank_terminal() {
        out_.make_room();
        const TermColor black = term_color({}, style_.depth);
        colors(unset, black);
        bg_ = black;
        out_.add("\x1b[2J");
        wrote_ = true;
    }

    // Leaves the colours as the terminal has them by default; true when it wrote anything.
    bool finish() {
        if (wrote_) out_.add("\x1b[m");
        return wrote_;
    }

private:
    // A font's block glyph need not reach the edges of its cell, where the background then shows
    // as a thin line: the background of a glyph in a cell with ground in it is the ground, so
    // that the line is the ground's own colour, and no trace is left of a star that has gone. The
    // console's bitmap fonts fill their cells.
    bool seamless(const Cell& cell, TermColor background) const {
        return style_.depth == ColorDepth::console || background == ground_ ||
               (cell.top != ground_ && cell.bottom != ground_);
    }

    // A cell of one colour is a space on that background: a full block on another one would
    // draw that colour's lines around it where the glyph falls short (in mlterm, st and xterm with
    // a TrueType font, across the whole of a star, as a grid). A cell of two is a half block,
    // upper or lower, in either colour order. Of the ways that leave no seam, the one that writes
    // fewer bytes (the first of equals): its colour changes. Leaving the ground as the background
    // costs a colour change back at the next cell of ground. Worked out without branches on the
    // colours, which change at random.
    //
    // On the console a colour that cannot be a background is the foreground: a cell of it alone
    // a full block (its font's fills the cell), and of two the half block that has it in front.
    Form cheapest_form(const Cell& cell) const {
        constexpr size_t never = std::numeric_limits<size_t>::max() / 2;
        const TermColor t = cell.top, b = cell.bottom;
        if (t == b) return takes_background(t) ? Form{&space, unset, t} : Form{&full_block, t, unset};
        const bool ground_background = bg_ == ground_;
        // As long as colors() makes it.
        auto change = [](bool set_fg, size_t fg_size, bool set_bg, size_t bg_size) {
            return 3 * (set_fg | set_bg) + (set_fg & set_bg) + set_fg * fg_size + set_bg * bg_size;
        };
        // Both half blocks are as long: only the colours and the ground left behind differ.
        const size_t upper_cost = seamless(cell, b) && takes_background(b)
                                      ? change(t != fg_, color_part_size(true, t), b != bg_, color_part_size(false, b)) +
                                            ((b != ground_) & ground_background) * ground_change_size_
                                      : never;
        const size_t lower_cost = seamless(cell, t) && takes_background(t)
                                      ? change(b != fg_, color_part_size(true, b), t != bg_, color_part_size(false, t)) +
                                            ((t != ground_) & ground_background) * ground_change_size_
                                      : never;
        return lower_cost < upper_cost ? Form{&lower_half, b, t} : Form{&upper_half, t, b};
    }

    const Cell& at(int row, int column) const {
        return next_.cells[static_cast<size_t>(row) * static_cast<size_t>(next_.columns) + static_cast<size_t>(column)];
    }

    // Past the last column the terminal waits to wrap; where the cursor then is depends on the
    // terminal, so the next cell places it afresh.
    void advance(int row, int column) {
        wrote_ = true;
        if (column + 1 < next_.columns) {
            row_ = row;
            column_ = column + 1;
        } else {
            row_ = -1;
        }
    }

    enum class Move { absolute, down, home, forward };

    void move_to(int row, int column) {
        if (row_ == row && column_ == column) return;
        // The shortest of: the absolute place; down and then across; and, along the same row,
        // the cells on the way written again as they are, where that needs no colour change.
        // Only their sizes are weighed; the first of equals wins.
        Move move = Move::absolute;
        const int at_row = next_.top + row, at_column = next_.left + column;  // in the terminal
        size_t best = 3 + (at_row != 0 || at_column != 0 ? digits(static_cast<uint32_t>(at_row + 1)) : 0) +
                      (at_column != 0 ? 1 + digits(static_cast<uint32_t>(at_column + 1)) : 0);
        auto consider = [&](Move m, size_t size) {
            if (size < best) {
                move = m;
                best = size;
            }
        };
        if (row_ >= 0 && row > row_) {
            consider(Move::down, down_size(row - row_) + across_size(column_, column));
            consider(Move::home, 1 + down_size(row - row_) + across_size(-next_.left, column));
        }
        if (row_ == row && column > column_) {
            consider(Move::forward, across_size(column_, column));
            if (rewrite_fits(row, column_, column, best)) {
                for (int c = column_; c < column; ++c) out_.add(*plain_glyph(at(row, c)));
                column_ = column;
                return;
            }
        }
        switch (move) {
            case Move::absolute:
                out_.add("\x1b[");
                if (at_row != 0 || at_column != 0) out_.number(static_cast<uint32_t>(at_row + 1));
                if (at_column != 0) {
                    out_.add(';');
                    out_.number(static_cast<uint32_t>(at_column + 1));
                }
                out_.add('H');
                break;
            case Move::down:
                down(row - row_);
                across(column_, column);
                break;
            case Move::home:
                out_.add('\r');
                down(row - row_);
                across(-next_.left, column);
                break;
            case Move::forward: across(column_, column); break;
        }
        row_ = row;
        column_ = column;
    }

    // A row or a column or three is shorter as that many line feeds or backspaces, as curses
    // moves too; the cursor is never at the last row or past the last column then, where they
    // would scroll or wrap. A line feed moves straight down only where the style says so.
    static bool byte_by_byte(int n, bool single_byte_move) {
        return single_byte_move && n < static_cast<int>(Output::step_size(n));
    }
    static size_t step_size(int n, bool single_byte_move) {
        return byte_by_byte(n, single_byte_move) ? static_cast<size_t>(n) : Output::step_size(n);
    }
    void step(int n, bool single_byte_move, char single, char final) {
        if (byte_by_byte(n, single_byte_move)) {
            for (int k = 0; k < n; ++k) out_.add(single);
        } else {
            out_.step(n, final);
        }
    }

    void down(int n) { step(n, style_.line_feeds, '\n', 'B'); }
    size_t down_size(int n) const { return step_size(n, style_.line_feeds); }

    void across(int from, int to) {
        if (to > from) out_.step(to - from, 'C');
        if (to < from) step(from - to, true, '\b', 'D');
    }
    static size_t across_size(int from, int to) {
        if (to == from) return 0;
        return to > from ? Output::step_size(to - from) : step_size(from - to, true);
    }

    // Whether writing the cells [from, to) of a row again unchanged takes fewer than `limit` bytes.
    bool rewrite_fits(int row, int from, int to, size_t limit) const {
        size_t size = 0;
        for (int c = from; c < to; ++c) {
            const Glyph* glyph = plain_glyph(at(row, c));
            if (!glyph) return false;
            size += glyph->size;
            if (size >= limit) return false;
        }
        return true;
    }

    // The glyph that shows a cell in the colours set now without a seam, if there is one.
    const Glyph* plain_glyph(const Cell& cell) const {
        if (cell.top == cell.bottom && bg_ == cell.top) return &space;
        if (cell.top == cell.bottom && fg_ == cell.top && !takes_background(cell.top)) return &full_block;
        if (!seamless(cell, bg_)) return nullptr;
        if (cell.top == cell.bottom) return nullptr;
        if (fg_ == cell.top && bg_ == cell.bottom) return &upper_half;
        if (fg_ == cell.bottom && bg_ == cell.top) return &lower_half;
        return nullptr;
    }

    bool takes_background(TermColor c) const {
        return style_.depth != ColorDepth::console || console_takes_background(c);
    }

    // The console's own SGR: a bright foreground as 90-97, which also sets bold, and 30-37 alone
    // would keep that bold, so a dim one clears it (22).
    void console_color_part(bool foreground, TermColor c) {
        if (!foreground) {
            out_.add('4');
        } else if (c >= console_backgrounds) {
            out_.add('9');
        } else {
            out_.add("22;3");
        }
        out_.add(static_cast<char>('0' + c % console_backgrounds));
    }

    void color_part(bool foreground, TermColor c) {
        if (style_.depth == ColorDepth::console) {
            console_color_part(foreground, c);
            return;
        }
        out_.add(foreground ? "38;" : "48;");
        if (style_.depth == ColorDepth::indexed256) {
            out_.add("5;");
            out_.number(c);
        } else {
            out_.add("2;");
            out_.number(c >> 16);
            out_.add(';');
            out_.number((c >> 8) & 0xFF);
            out_.add(';');
            out_.number(c & 0xFF);
        }
    }

    void colors(TermColor fg, TermColor bg) {
        bool set_fg = fg != unset && fg != fg_, set_bg = bg != unset && bg != bg_;
        if (!set_fg && !set_bg) return;
        out_.add("\x1b[");
        if (set_fg) color_part(true, fg);
        if (set_fg && set_bg) out_.add(';');
        if (set_bg) color_part(false, bg);
        out_.add('m');
    }

    // As long as color_part makes it.
    size_t color_part_size(bool foreground, TermColor c) const {
        if (style_.depth == ColorDepth::console) return foreground && c < console_backgrounds ? 5 : 2;
        if (style_.depth == ColorDepth::indexed256) return 5 + digits(c);
        return 7 + digits(c >> 16) + digits((c >> 8) & 0xFF) + digits(c & 0xFF);
    }

    const RenderStyle& style_;
    const CellPicture& next_;
    Output out_;
    const TermColor ground_;
    const size_t ground_change_size_;  // of setting the ground as the background
    bool wrote_ = false;
    int row_ = -1, column_ = 0;           // the cursor; row -1: unknown, as at the start
    TermColor fg_ = unset, bg_ = unset;  // unknown at the start
};

}  // namespace

bool write_changes(std::span<const Change> changes, const CellPicture& next, TermColor ground,
                   const RenderStyle& style, bool blank_first, std::string& out) {
    Writer writer(style, next, ground, out);
    if (blank_first) writer.blank_terminal();
    for (const Change& change : changes) writer.cell(change);
    return writer.finish();
}

}  // namespace frontend
