#include "control/settings.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/retrace.h"
#include "platform/textscreen.h"
#include "screen/display.h"

namespace {

// Both pages blank, then the saved pages back over them, under the resident palette where one
// is kept, else the default one; the display comes on only if it was on before the start.
void give_back_graphics_pc98() {
    gfx_hide();
    gfx_reset();
    palette_default();
    gfx_draw_page(1);
    gfx_clear();
    gfx_draw_page(0);
    gfx_clear();
    gfx_view_page(0);
    gfx_clip(0, 0, 639, 399);
    if (no_vram_save == 0) vram_restore();
    palette_reload_resident();
    palette_apply();
    if (gfx_was_shown == 1) gfx_show();
}

void give_back_graphics_pc_at() {
    palette_default();
    gfx_clear();
    gfx_close();
}

// textscreen_restore shows the cursor as well; without a saved copy the cursor comes back only
// if it was shown before the start.
void give_back_text_pc98() {
    if (cursor_was_shown == 1) cursor_show();
    textscreen_restore();
}

void give_back_text_pc_at() {
    cursor_show();
    textscreen_restore();
}

}  // namespace

void display_end() {
    retrace_stop();
    mouse_close();

    if (machine_is_pc98()) {
        give_back_graphics_pc98();
    } else {
        give_back_graphics_pc_at();
    }

    if (machine_is_pc98()) {
        give_back_text_pc98();
    } else {
        give_back_text_pc_at();
    }
}
