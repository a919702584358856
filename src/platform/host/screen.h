#pragma once
#include <array>
#include <cstdint>

namespace host {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 400;
inline constexpr int page_bytes = screen_width * screen_height;

struct Clip {
    int16_t x1 = 0, y1 = 0, x2 = screen_width - 1, y2 = screen_height - 1;
};

struct HardwareColor {
    uint8_t red = 0, green = 0, blue = 0;  // at the machine's width: 0..15 or 0..63
};

// The graphics side of the simulated display: two pages of one byte (colour 0..15) per pixel.
struct Screen {
    std::array<std::array<uint8_t, page_bytes>, 2> pages{};
    int view_page = 0;
    int draw_page = 0;
    bool display_on = false;   // PC-98 graphics display (BIOS bit); the PC/AT shows graphics while open
    bool graphics_open = false;
    bool shown_by_display_switch = false;  // the PC-98: the graphics reach the monitor by display_on
    Clip clip;
    uint8_t draw_color = 0;
    bool charger_on = false;   // PC-98 graphics charger
    int palette_bits = 6;      // 4 on the PC-98, 6 on the PC/AT
    std::array<HardwareColor, 16> hardware_palette{};

    // Whether the graphics reach the monitor: on the PC-98 while its graphics display is on, whatever
    // the mode; on the PC/AT exactly while its graphics mode is set.
    bool graphics_visible() const { return shown_by_display_switch ? display_on : graphics_open; }

    uint8_t* draw_row(int y) { return pages[draw_page].data() + y * screen_width; }
    const uint8_t* view_pixels() const { return pages[view_page].data(); }
    uint8_t pixel(int page, int x, int y) const { return pages[page][y * screen_width + x]; }
};

}  // namespace host
