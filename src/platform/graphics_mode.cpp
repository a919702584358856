#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/machine.h"
#include "platform/palette.h"

namespace {

host::Screen& screen() { return host::machine().screen; }

void display_set(bool on) {
    screen().display_on = on;
    host::presenter().screen_changed(screen());
}

}  // namespace

void gfx_open() {
    host::Screen& s = screen();
    s.graphics_open = true;
    s.view_page = 0;
    s.draw_page = 0;
    s.clip = host::Clip{};
    if (machine_is_pc98()) {
        // Page 0 is wiped while the palette is black, so its old contents never flash up.
        s.hardware_palette.fill(host::HardwareColor{});
        s.pages[0].fill(0);
        palette_default();
    } else {
        // The 16-colour mode is entered without clearing video memory: the pages keep what
        // they held. The text mode is kept for gfx_close.
        host::TextScreen& text = host::machine().text;
        text.mode_before_graphics = text.video_mode;
        text.video_mode = host::graphics_video_mode;
        palette_default();
    }
    display_set(true);
}

void gfx_close() {
    screen().graphics_open = false;
    if (machine_is_pc98()) return;
    // Back to the text mode of before; the mode set blanks the text screen.
    host::TextScreen& text = host::machine().text;
    host::text_mode_set(text, text.mode_before_graphics);
    display_set(false);
}

void gfx_reset() {
    screen().graphics_open = true;
    screen().clip = host::Clip{};
}

void gfx_show() { display_set(true); }

void gfx_hide() { display_set(false); }

uint16_t gfx_is_shown() { return screen().display_on ? 1 : 0; }
