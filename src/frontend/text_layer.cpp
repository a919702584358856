#include "frontend/text_layer.h"

#include <algorithm>
#include <string>

namespace frontend {
namespace {

// The text on a row of `picture`: the layer's last lines from the top row, short of the last column.
std::string_view line_on(const TextLayer& text, const CellPicture& picture, int row) {
    const std::vector<std::string>& lines = text.lines();
    const size_t shown = std::min(lines.size(), static_cast<size_t>(picture.rows));
    if (static_cast<size_t>(row) >= shown) return {};
    const size_t k = lines.size() - shown + static_cast<size_t>(row);
    return std::string_view(lines[k]).substr(0, static_cast<size_t>(std::max(picture.columns - 1, 0)));
}

}  // namespace

void TextLayer::write(std::string_view bytes, int rows) {
    const size_t most = static_cast<size_t>(std::max(rows, 1));
    for (char byte : bytes) {
        switch (byte) {
            case '\r': column_ = 0; break;
            case '\b':
                if (column_ > 0) --column_;
                break;
            case '\n':
                lines_.emplace_back();
                // The top line scrolls away, as on the screen.
                if (lines_.size() > most) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(most));
                break;
            default: {
                std::string& line = lines_.back();
                if (line.size() <= column_) line.resize(column_ + 1, ' ');
                const auto code = static_cast<unsigned char>(byte);
                const bool printable = code >= 0x20 && code < 0x7F && !trail_byte_;
                line[column_++] = printable ? byte : '?';
                // A Shift-JIS character is two bytes, and its second may look like ASCII.
                trail_byte_ = !trail_byte_ && ((code >= 0x81 && code <= 0x9F) || (code >= 0xE0 && code <= 0xFC));
                break;
            }
        }
    }
}

void TextLayer::clear() {
    lines_.assign(1, std::string());
    column_ = 0;
    trail_byte_ = false;
}

void TextOverPicture::lay_over(const TextLayer& text, CellPicture& shown, CellPicture& next) {
    // A cell no picture has, so that it differs from whatever the picture puts there.
    constexpr Cell not_the_picture{0xFF000000u, 0xFF000000u};
    const int columns = next.columns, rows = next.rows;
    const bool known = shown.columns == columns && shown.rows == rows && shown.cells.size() == next.cells.size();
    // A picture drawn whole has no text on it yet.
    if (!known) widths_.clear();
    widths_.resize(static_cast<size_t>(rows), 0);
    for (int row = 0; row < rows; ++row) {
        const size_t at = static_cast<size_t>(row) * static_cast<size_t>(columns);
        const int width = static_cast<int>(line_on(text, next, row).size());
        int& shown_width = widths_[static_cast<size_t>(row)];
        if (known) {
            for (int c = 0; c < width; ++c) next.cells[at + static_cast<size_t>(c)] = shown.cells[at + static_cast<size_t>(c)];
            for (int c = width; c < shown_width; ++c) shown.cells[at + static_cast<size_t>(c)] = not_the_picture;
        }
        shown_width = width;
    }
    if (text.empty()) widths_.clear();
}

const std::string& TextOverPicture::bytes(const TextLayer& text, const CellPicture& picture) {
    bytes_.clear();
    for (int row = 0; row < picture.rows; ++row) {
        const std::string_view line = line_on(text, picture, row);
        if (line.empty()) continue;
        bytes_ += "\x1b[";
        bytes_ += std::to_string(picture.top + row + 1);
        bytes_ += ';';
        bytes_ += std::to_string(picture.left + 1);
        bytes_ += "H\x1b[m";
        bytes_ += line;
    }
    return bytes_;
}

}  // namespace frontend
