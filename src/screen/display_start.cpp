#include "control/settings.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/random.h"
#include "platform/retrace.h"
#include "platform/textscreen.h"
#include "screen/display.h"

#include <initializer_list>

namespace {

// Nothing found yet, and all the PC/AT ever holds; display_reset puts the same values back.
constexpr uint16_t initial_gfx_was_shown = 0;
constexpr int16_t initial_cursor_was_shown = 0;

}  // namespace

uint16_t gfx_was_shown = initial_gfx_was_shown;
int16_t cursor_was_shown = initial_cursor_was_shown;

void display_reset() {
    gfx_was_shown = initial_gfx_was_shown;
    cursor_was_shown = initial_cursor_was_shown;
}

namespace {

// Fifteen colours of this run, red, green and blue in turn, each bright enough to see: 55..254.
// Colour 0 stays black, the background.
void random_palette() {
    for (int c = 1; c < 16; ++c) {
        PaletteEntry& entry = palette_table[c];
        for (uint8_t* component : {&entry.red, &entry.green, &entry.blue}) {
            *component = static_cast<uint8_t>(55 + random_below(200));
        }
    }
}

// The text screen goes aside and blank, with the function-key line and the cursor, and the
// graphics display off. The old graphics pages go into EMS before graphics mode wipes them.
void take_over_pc98() {
    textscreen_init();
    textscreen_save(1);
    textscreen_clear();
    cursor_was_shown = console_cursor_flag();
    fkey_line_hide();
    cursor_hide();
    text_ext_flags_clear();
    gfx_was_shown = gfx_is_shown();
    gfx_hide();
    palette_default();
    if (no_vram_save == 0) vram_save(3);
    gfx_open();
    gfx_hide();
    gfx_draw_page(1);
    gfx_clear();
    gfx_draw_page(0);
    random_palette();
    palette_apply();
    // The top and bottom 20 rows are never drawn.
    gfx_clip(0, 20, 639, 379);
    gfx_show();
}

// Graphics memory keeps what it held, so the first page is cleared here; the clip stays the
// whole screen as gfx_open leaves it.
void take_over_pc_at() {
    textscreen_init();
    textscreen_save(1);
    textscreen_clear();
    status_line_hide();
    cursor_hide();
    gfx_open();
    gfx_clear();
    palette_default();
    random_palette();
    palette_apply();
}

}  // namespace

void display_start() {
    if (machine_is_pc98()) {
        take_over_pc98();
    } else {
        take_over_pc_at();
    }
    retrace_start();
    mouse_open();
    // Every retrace counts, also where the counting would otherwise skip some.
    if (count_all_retraces == 1) retrace_thin_step = 0;
}
