#include "frontend/text_layer.h"

#include <algorithm>

namespace frontend {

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

}  // namespace frontend
