// Selecting the drawing page and colour, the clip, clearing and plotting on the simulated screen.
#include <algorithm>
#include <cstring>

#include "platform/graphics.h"
#include "platform/host/clock.h"
#include "platform/host/machine_state.h"
#include "platform/machine.h"

namespace {

host::Screen& screen() { return host::machine().screen; }

// What a clear costs in virtual time: well under a refresh period, so that a frame that waits
// for its retraces lasts as long as before, yet enough that a frame that waits for none (no
// retraces a frame on the PC-98, whose page switch does not wait) still lets time pass and a
// time limit come.
constexpr int64_t clear_nanoseconds = 1'000'000;

}  // namespace

void gfx_draw_page(uint16_t page) {
    // The page registers look at bit 0 only, so every value names one of the two pages.
    screen().draw_page = page & 1;
}

void gfx_clear() {
    host::Screen& s = screen();
    std::memset(s.pages[s.draw_page].data(), 0, host::page_bytes);
    // The PC-98 clears through the charger and leaves it off.
    s.charger_on = false;
    host::work_takes(clear_nanoseconds);
}

uint16_t gfx_clip(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right < 0 || left >= host::screen_width || bottom < 0 || top >= host::screen_height) return 0;
    host::Clip& clip = screen().clip;
    clip.x1 = static_cast<int16_t>(std::max(left, 0));
    clip.y1 = static_cast<int16_t>(std::max(top, 0));
    clip.x2 = static_cast<int16_t>(std::min(right, host::screen_width - 1));
    clip.y2 = static_cast<int16_t>(std::min(bottom, host::screen_height - 1));
    return 1;
}

void gfx_color(uint16_t mode, uint16_t color) {
    host::Screen& s = screen();
    // Both machines enable all four planes in the two modes the program uses, so every pixel
    // written takes the low four bits of the colour. On the PC-98 bit 7 of the mode switches the
    // charger on.
    s.draw_color = static_cast<uint8_t>(color & 0x0F);
    if (machine_is_pc98() && (mode & 0x80) != 0) s.charger_on = true;
}

void gfx_color_end() { screen().charger_on = false; }

void gfx_plot(int16_t x, int16_t y) {
    host::Screen& s = screen();
    const host::Clip& clip = s.clip;
    if (x < clip.x1 || x > clip.x2 || y < clip.y1 || y > clip.y2) return;
    s.draw_row(y)[x] = s.draw_color;
}
