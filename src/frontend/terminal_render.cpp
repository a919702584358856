#include "frontend/terminal_render.h"

#include <optional>
#include <string_view>
#include <span>

namespace frontend {
namespace {

constexpr std::string_view upper_half = "\u2580";
constexpr std::string_view lower_half = "\u2584";
constexpr std::string_view space = " ";

class Writer {
public:
    Writer(const RenderStyle& style, int columns) : style_(style), columns_(columns) {}

    void cell(int row, int column, const Cell& cell) {
        move_to(row, column);
        // A cell of one colour is a space on that background: no glyph to leave seams. A cell of
        // two is a half block, upper or lower, whichever needs fewer colour changes.
        struct Choice { std::string_view glyph; std::optional<TermColor> fg, bg; };
        const Choice one[] = {{space, std::nullopt, cell.top}};
        const Choice two[] = {{upper_half, cell.top, cell.bottom}, {lower_half, cell.bottom, cell.top}};
        std::span<const Choice> choices = cell.top == cell.bottom ? std::span<const Choice>(one) : std::span<const Choice>(two);
        std::string best;
        const Choice* taken = nullptr;
        for (const Choice& c : choices) {
            std::string candidate = colors(c.fg, c.bg);
            candidate += c.glyph;
            if (!taken || candidate.size() < best.size()) {
                best = std::move(candidate);
                taken = &c;
            }
        }
        if (taken->fg) fg_ = taken->fg;
        if (taken->bg) bg_ = taken->bg;
        out_ += best;
        // Past the last column the terminal waits to wrap; where the cursor then is depends on
        // the terminal, so the next cell places it afresh.
        cursor_ = column + 1 < columns_ ? std::optional<std::pair<int, int>>({row, column + 1}) : std::nullopt;
    }

    std::string finish() {
        if (!out_.empty()) out_ += "\x1b[m";
        return std::move(out_);
    }

private:
    void move_to(int row, int column) {
        if (cursor_ && cursor_->first == row && cursor_->second == column) return;
        std::string absolute = "\x1b[";
        if (row != 0 || column != 0) absolute += std::to_string(row + 1);
        if (column != 0) absolute += ";" + std::to_string(column + 1);
        absolute += "H";
        if (cursor_ && cursor_->first == row && cursor_->second < column) {
            int n = column - cursor_->second;
            std::string forward = "\x1b[" + (n > 1 ? std::to_string(n) : std::string()) + "C";
            if (forward.size() < absolute.size()) absolute = std::move(forward);
        }
        out_ += absolute;
    }

    std::string color_part(bool foreground, TermColor c) const {
        std::string part = foreground ? "38;" : "48;";
        if (style_.depth == ColorDepth::indexed256) return part + "5;" + std::to_string(c);
        return part + "2;" + std::to_string(c >> 16) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
               std::to_string(c & 0xFF);
    }

    std::string colors(std::optional<TermColor> fg, std::optional<TermColor> bg) const {
        std::string parts;
        if (fg && fg != fg_) parts = color_part(true, *fg);
        if (bg && bg != bg_) parts += (parts.empty() ? "" : ";") + color_part(false, *bg);
        return parts.empty() ? parts : "\x1b[" + parts + "m";
    }

    const RenderStyle& style_;
    int columns_;
    std::string out_;
    std::optional<std::pair<int, int>> cursor_;  // row, column; unknown at the start
    std::optional<TermColor> fg_, bg_;           // unknown at the start
};

}  // namespace

std::string frame_begin(const RenderStyle& style) { return style.synchronized ? "\x1b[?2026h" : ""; }
std::string frame_end(const RenderStyle& style) { return style.synchronized ? "\x1b[?2026l" : ""; }

std::string render_frame(const CellPicture& shown, const CellPicture& next, const RenderStyle& style) {
    const bool known = shown.columns == next.columns && shown.rows == next.rows &&
                       shown.cells.size() == next.cells.size();
    Writer writer(style, next.columns);
    for (int row = 0; row < next.rows; ++row) {
        for (int column = 0; column < next.columns; ++column) {
            size_t i = static_cast<size_t>(row) * static_cast<size_t>(next.columns) + static_cast<size_t>(column);
            if (known && shown.cells[i] == next.cells[i]) continue;
            writer.cell(row, column, next.cells[i]);
        }
    }
    return frame_begin(style) + writer.finish() + frame_end(style);
}

}  // namespace frontend
