#pragma once
// What a user of the simulated machine can see, and a way to put recognisable contents there.
#include <array>
#include <cstdint>

#include "platform/host/machine_state.h"
#include "platform/machine.h"
#include "support/fresh.h"

namespace screen_testing {

inline host::Machine& start_machine(host::MachineKind kind) {
    testing_support::fresh_machine(testing_support::config_for(kind));
    machine_identify();
    return host::machine();
}

// Every colour on both pages, with each of the four bits changing from pixel to pixel, and the
// two pages different.
inline uint8_t painted(int page, int x, int y) {
    return static_cast<uint8_t>((x * 7 + y * 3 + page * 5) & 15);
}

inline void paint_pages() {
    host::Screen& screen = host::machine().screen;
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < host::screen_height; ++y)
            for (int x = 0; x < host::screen_width; ++x)
                screen.pages[page][y * host::screen_width + x] = painted(page, x, y);
}

inline bool page_as_painted(int page) {
    const host::Screen& screen = host::machine().screen;
    for (int y = 0; y < host::screen_height; ++y)
        for (int x = 0; x < host::screen_width; ++x)
            if (screen.pixel(page, x, y) != painted(page, x, y)) return false;
    return true;
}

inline bool page_blank(int page) {
    for (uint8_t pixel : host::machine().screen.pages[page])
        if (pixel != 0) return false;
    return true;
}

// A text screen that a blank one or a shifted copy cannot pass for.
inline void write_text() {
    host::TextScreen& text = host::machine().text;
    for (int i = 0; i < host::text_cells; ++i)
        text.cells[i] = {static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(1 + i % 7)};
    text.cursor_row = 12;
    text.cursor_column = 34;
}

inline bool text_as_written() {
    const host::TextScreen& text = host::machine().text;
    for (int i = 0; i < host::text_cells; ++i) {
        if (text.cells[i] != host::TextCell{static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(1 + i % 7)})
            return false;
    }
    return text.cursor_row == 12 && text.cursor_column == 34;
}

inline bool text_blank() {
    for (const host::TextCell& cell : host::machine().text.cells)
        if (cell != host::TextCell{}) return false;
    return true;
}

using Rgb = std::array<uint8_t, 3>;

inline std::array<Rgb, 16> hardware_palette() {
    std::array<Rgb, 16> colors{};
    const auto& hardware = host::machine().screen.hardware_palette;
    for (size_t c = 0; c < colors.size(); ++c) colors[c] = {hardware[c].red, hardware[c].green, hardware[c].blue};
    return colors;
}

// Everything of the display and the text screen that the user sees or the platform still holds.
struct Snapshot {
    std::array<std::array<uint8_t, host::page_bytes>, 2> pages;
    int view_page, draw_page;
    bool display_on, graphics_open;
    std::array<int16_t, 4> clip;
    std::array<Rgb, 16> palette;
    std::array<host::TextCell, host::text_cells> cells;
    int cursor_row, cursor_column;
    bool cursor_visible;
    uint16_t cursor_shape;
    uint8_t video_mode;
    bool fkey_line_shown, status_line_shown, text_held;
    int ems_pages_used;
    bool operator==(const Snapshot&) const = default;
};

inline Snapshot snapshot() {
    const host::Machine& m = host::machine();
    const host::Screen& s = m.screen;
    const host::TextScreen& t = m.text;
    return Snapshot{s.pages, s.view_page, s.draw_page, s.display_on, s.graphics_open,
                    {s.clip.x1, s.clip.y1, s.clip.x2, s.clip.y2}, hardware_palette(), t.cells,
                    t.cursor_row, t.cursor_column, t.cursor_visible, t.cursor_shape, t.video_mode,
                    t.fkey_line_shown, t.status_line_shown, t.saved.has_value(), m.ems.pages_used()};
}

// The colours of the system's default palette, red, green, blue.
inline constexpr std::array<Rgb, 16> default_colors{{
    {0, 0, 0},       {0, 0, 255},   {255, 0, 0},   {255, 0, 255},
    {0, 255, 0},     {0, 255, 255}, {255, 255, 0}, {255, 255, 255},
    {119, 119, 119}, {0, 0, 170},   {170, 0, 0},   {170, 0, 170},
    {0, 170, 0},     {0, 170, 170}, {170, 170, 0}, {170, 170, 170},
}};

// The default colours as a machine of `bits` per component receives them at brightness 100.
inline std::array<Rgb, 16> default_at_width(int bits) {
    std::array<Rgb, 16> colors = default_colors;
    for (Rgb& color : colors)
        for (uint8_t& component : color) component = static_cast<uint8_t>(component >> (8 - bits));
    return colors;
}

}  // namespace screen_testing
