// gfx_draw_page, gfx_clear and gfx_clip are the least that the screen takeover needs; the star
// field issue fills in the rest.
#include <algorithm>

#include "platform/graphics.h"
#include "platform/host/machine_state.h"

void gfx_draw_page(uint16_t page) { host::machine().screen.draw_page = page & 1u; }

void gfx_clear() {
    host::Screen& screen = host::machine().screen;
    screen.pages[static_cast<size_t>(screen.draw_page)].fill(0);
}

uint16_t gfx_clip(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right < 0 || left >= host::screen_width || bottom < 0 || top >= host::screen_height) return 0;
    host::Clip& clip = host::machine().screen.clip;
    clip.x1 = static_cast<int16_t>(std::max(left, 0));
    clip.y1 = static_cast<int16_t>(std::max(top, 0));
    clip.x2 = static_cast<int16_t>(std::min(right, host::screen_width - 1));
    clip.y2 = static_cast<int16_t>(std::min(bottom, host::screen_height - 1));
    return 1;
}

void gfx_color(uint16_t, uint16_t) {}
void gfx_color_end() {}
void gfx_plot(int16_t, int16_t) {}
void gfx_triangle(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
