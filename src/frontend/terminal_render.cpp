#include "frontend/terminal_render.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace frontend {
namespace {

constexpr std::string_view upper_half = "\u2580";
constexpr std::string_view lower_half = "\u2584";
constexpr std::string_view full_block = "\u2588";
constexpr std::string_view space = " ";

// A few bytes built on the stack, to weigh one way of writing something against another.
class Bytes {
public:
    Bytes& add(std::string_view s) {
        for (char c : s) put(c);
        return *this;
    }
    Bytes& number(uint32_t n) {
        size_ = static_cast<size_t>(std::to_chars(data_ + size_, data_ + sizeof data_, n).ptr - data_);
        return *this;
    }
    // ESC [ n final, with n left out where it is 1.
    Bytes& step(int n, char final) {
        add("\x1b[");
        if (n != 1) number(static_cast<uint32_t>(n));
        put(final);
        return *this;
    }
    size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

private:
    // The longest thing built here, two 24-bit colours and a glyph, is 41 bytes.
    void put(char c) {
        if (size_ < sizeof data_) data_[size_++] = c;
    }

    char data_[64];
    size_t size_ = 0;
};

// No colour: one left as it is, or not known. Terminal colours are 24 bits at most.
constexpr TermColor unset = 0xFFFFFFFFu;

// One way to write a cell: a glyph drawn in `fg` on `bg` (either left as it is where unset).
struct Form {
    std::string_view glyph;
    TermColor fg = unset, bg = unset;
};

// A cell of one colour is a space on that background or a full block in it; a cell of two is a
// half block, upper or lower, in either colour order.
std::array<Form, 2> forms_of(const Cell& cell) {
    if (cell.top == cell.bottom) return {{{space, unset, cell.top}, {full_block, cell.top, unset}}};
    return {{{upper_half, cell.top, cell.bottom}, {lower_half, cell.bottom, cell.top}}};
}

// The colour most halves of the changed cells have (the ground the stars move on, left behind
// where they were), by majority vote.
TermColor ground_of(const CellPicture& picture, const std::vector<size_t>& changed) {
    TermColor candidate = 0;
    size_t votes = 0;
    for (size_t i : changed) {
        for (TermColor c : {picture.cells[i].top, picture.cells[i].bottom}) {
            if (votes == 0) candidate = c;
            votes = c == candidate ? votes + 1 : votes - 1;
        }
    }
    return candidate;
}

class Writer {
public:
    Writer(const RenderStyle& style, const CellPicture& next, TermColor ground, std::string& out)
        : style_(style), next_(next), out_(out), ground_(ground), ground_change_size_(3 + color_part_size(ground)) {}

    // Writes the cell at row, column, which stands at the start of `run` equal cells that all
    // change.
    void cell(int row, int column, int run) {
        const Cell& cell = at(row, column);
        move_to(row, column);
        const std::array<Form, 2> forms = forms_of(cell);
        const Form* taken = nullptr;
        size_t best_cost = 0;
        for (const Form& f : forms) {
            // Leaving the ground as the background costs a colour change back at the next cell
            // of ground, and a run pays the glyph once per cell.
            TermColor bg_after = f.bg != unset ? f.bg : bg_ != unset ? bg_ : ground_;
            size_t cost = colors_size(f.fg, f.bg) + f.glyph.size() * static_cast<size_t>(run) +
                          (bg_after != ground_ && bg_ == ground_ ? ground_change_size_ : 0);
            if (!taken || cost < best_cost) {
                taken = &f;
                best_cost = cost;
            }
        }
        Bytes b;
        colors(b, taken->fg, taken->bg);
        b.add(taken->glyph);
        out_ += b.view();
        if (taken->fg != unset) fg_ = taken->fg;
        if (taken->bg != unset) bg_ = taken->bg;
        advance(row, column);
    }

    void finish() {
        if (wrote_) out_ += "\x1b[m";
    }

private:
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

    void move_to(int row, int column) {
        if (row_ == row && column_ == column) return;
        // The shortest of: the absolute place; down and then across; and, along the same row,
        // the cells on the way written again as they are, where that needs no colour change.
        Bytes best;
        best.add("\x1b[");
        if (row != 0 || column != 0) best.number(static_cast<uint32_t>(row + 1));
        if (column != 0) best.add(";").number(static_cast<uint32_t>(column + 1));
        best.add("H");
        if (row_ >= 0 && row > row_) {
            Bytes down, home;
            down.step(row - row_, 'B');
            across(down, column_, column);
            if (down.size() < best.size()) best = down;
            home.add("\r").step(row - row_, 'B');
            across(home, 0, column);
            if (home.size() < best.size()) best = home;
        }
        if (row_ == row && column > column_) {
            Bytes forward;
            across(forward, column_, column);
            if (forward.size() < best.size()) best = forward;
            std::optional<size_t> again = rewrite_size(row, column_, column, best.size());
            if (again) {
                for (int c = column_; c < column; ++c) out_ += *plain_glyph(at(row, c));
                row_ = row;
                column_ = column;
                return;
            }
        }
        out_ += best.view();
        row_ = row;
        column_ = column;
    }

    static void across(Bytes& b, int from, int to) {
        if (to > from) b.step(to - from, 'C');
        if (to < from) b.step(from - to, 'D');
    }

    // The bytes that write the cells [from, to) of a row again unchanged, if fewer than `limit`.
    std::optional<size_t> rewrite_size(int row, int from, int to, size_t limit) const {
        size_t size = 0;
        for (int c = from; c < to; ++c) {
            std::optional<std::string_view> glyph = plain_glyph(at(row, c));
            if (!glyph) return std::nullopt;
            size += glyph->size();
            if (size >= limit) return std::nullopt;
        }
        return size;
    }

    // The glyph that shows a cell in the colours set now, if there is one.
    std::optional<std::string_view> plain_glyph(const Cell& cell) const {
        if (cell.top == cell.bottom) {
            if (bg_ == cell.top) return space;
            if (fg_ == cell.top) return full_block;
        } else {
            if (fg_ == cell.top && bg_ == cell.bottom) return upper_half;
            if (fg_ == cell.bottom && bg_ == cell.top) return lower_half;
        }
        return std::nullopt;
    }

    void color_part(Bytes& b, bool foreground, TermColor c) const {
        b.add(foreground ? "38;" : "48;");
        if (style_.depth == ColorDepth::indexed256) {
            b.add("5;").number(c);
        } else {
            b.add("2;").number(c >> 16).add(";").number((c >> 8) & 0xFF).add(";").number(c & 0xFF);
        }
    }

    void colors(Bytes& b, TermColor fg, TermColor bg) const {
        bool set_fg = fg != unset && fg != fg_, set_bg = bg != unset && bg != bg_;
        if (!set_fg && !set_bg) return;
        b.add("\x1b[");
        if (set_fg) color_part(b, true, fg);
        if (set_fg && set_bg) b.add(";");
        if (set_bg) color_part(b, false, bg);
        b.add("m");
    }

    static size_t digits(uint32_t n) { return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 1 + digits(n / 10); }

    // As long as color_part makes it.
    size_t color_part_size(TermColor c) const {
        if (style_.depth == ColorDepth::indexed256) return 5 + digits(c);
        return 7 + digits(c >> 16) + digits((c >> 8) & 0xFF) + digits(c & 0xFF);
    }

    // As long as colors makes it.
    size_t colors_size(TermColor fg, TermColor bg) const {
        bool set_fg = fg != unset && fg != fg_, set_bg = bg != unset && bg != bg_;
        if (!set_fg && !set_bg) return 0;
        return 3 + (set_fg ? color_part_size(fg) : 0) + (set_fg && set_bg ? 1 : 0) + (set_bg ? color_part_size(bg) : 0);
    }

    const RenderStyle& style_;
    const CellPicture& next_;
    std::string& out_;
    const TermColor ground_;
    const size_t ground_change_size_;  // of setting the ground as the background
    bool wrote_ = false;
    int row_ = -1, column_ = 0;           // the cursor; row -1: unknown, as at the start
    TermColor fg_ = unset, bg_ = unset;  // unknown at the start
};

}  // namespace

std::string frame_begin(const RenderStyle& style) { return style.synchronized ? "\x1b[?2026h" : ""; }
std::string frame_end(const RenderStyle& style) { return style.synchronized ? "\x1b[?2026l" : ""; }

std::string render_frame(const CellPicture& shown, const CellPicture& next, const RenderStyle& style) {
    const bool known = shown.columns == next.columns && shown.rows == next.rows &&
                       shown.cells.size() == next.cells.size();
    std::vector<size_t> changed;
    for (size_t i = 0; i < next.cells.size(); ++i) {
        if (!known || shown.cells[i] != next.cells[i]) changed.push_back(i);
    }
    std::string out = frame_begin(style);
    Writer writer(style, next, ground_of(next, changed), out);
    const auto columns = static_cast<size_t>(next.columns);
    int run = 0;  // changed cells equal to this one along its row, from here on
    for (size_t k = 0; k < changed.size(); ++k) {
        size_t i = changed[k];
        if (run > 1) {
            --run;
        } else {
            run = 1;
            while (k + static_cast<size_t>(run) < changed.size() && changed[k + static_cast<size_t>(run)] == i + static_cast<size_t>(run) &&
                   (i + static_cast<size_t>(run)) % columns != 0 && next.cells[i + static_cast<size_t>(run)] == next.cells[i]) {
                ++run;
            }
        }
        writer.cell(static_cast<int>(i / columns), static_cast<int>(i % columns), run);
    }
    writer.finish();
    out += frame_end(style);
    return out;
}

}  // namespace frontend
