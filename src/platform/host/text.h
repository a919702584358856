#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host/ems.h"

namespace host {

// The simulated video BIOS knows one text geometry.
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int text_cells = text_columns * text_rows;

inline constexpr uint8_t text_video_mode = 0x03;      // PC/AT colour text, 80x25
inline constexpr uint8_t graphics_video_mode = 0x0E;  // PC/AT 16-colour graphics
inline constexpr uint16_t text_cursor_shape = 0x0607; // PC/AT: start scan line high, end low
inline constexpr uint16_t cursor_off_bit = 0x2000;    // PC/AT: set in the shape, no cursor

struct TextCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
    bool operator==(const TextCell&) const = default;
};

// PC-98: a resident BIOS extension for extra text lines. The program only sends it requests;
// the simulation counts them and keeps its mode flags.
struct TextLineExtension {
    bool installed = false;
    uint8_t mode = 0;
    int save_requests = 0;     // first halves of the pairs that a text save begins
    int restore_requests = 0;  // second halves, sent by the restore
};

// What textscreen_save puts aside until textscreen_restore.
struct SavedText {
    std::optional<EmsHandle> ems;  // the cells are in EMS; unset: in `cells`, conventional memory
    std::vector<TextCell> cells;
    int cursor_row = 0;
    int cursor_column = 0;
    bool fkey_line_shown = false;              // PC-98
    uint16_t cursor_shape = text_cursor_shape; // PC/AT
    uint8_t video_mode = text_video_mode;      // PC/AT
    bool status_line_shown = false;            // PC/AT
};

// The simulated text screen. On the terminal front end the real terminal stands in for it.
struct TextScreen {
    std::array<TextCell, text_cells> cells{};
    int cursor_row = 0;
    int cursor_column = 0;
    // What the user sees. PC-98: the console's cursor flag. PC/AT: bit 13 of cursor_shape clear.
    bool cursor_visible = true;
    uint16_t cursor_shape = text_cursor_shape;          // PC/AT video BIOS
    uint8_t video_mode = text_video_mode;               // PC/AT video BIOS
    uint8_t mode_before_graphics = text_video_mode;     // recorded by gfx_open for gfx_close
    bool fkey_line_shown = true;      // PC-98 function-key line
    bool input_front_end = false;     // PC/AT Japanese input front end installed
    bool status_line_shown = false;   // PC/AT the input front end's status line
    TextLineExtension extension;      // PC-98
    bool conventional_memory_free = true;  // room for a text copy outside EMS
    std::optional<SavedText> saved;
};

// The video BIOS's mode set: the text screen is blanked, the cursor goes home with its
// standard shape.
void text_mode_set(TextScreen& text, uint8_t mode);
// The video BIOS's cursor shape; bit 13 takes the cursor away.
void text_cursor_shape_set(TextScreen& text, uint16_t shape);

}  // namespace host
