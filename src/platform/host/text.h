#pragma once
#include <array>
#include <cstdint>

namespace host {

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;

struct TextCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

// The simulated text screen. On the terminal front end the real terminal stands in for it.
struct TextScreen {
    std::array<TextCell, text_columns * text_rows> cells{};
    int cursor_row = 0;
    int cursor_column = 0;
    bool cursor_visible = true;
    bool fkey_line_shown = true;      // PC-98 function-key line
    bool status_line_shown = true;    // PC/AT input front end's status line
};

}  // namespace host
