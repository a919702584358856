#include "frame/frame_loop.h"

#include "control/settings.h"
#include "frame/stop_check.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/retrace.h"
#include "starfield/point.h"
#include "starfield/star.h"

namespace {

// What the page switch, the clear and the drawing of this frame took, in counted retraces.
void show_retrace_count() {
    console_write("vsync : ");
    console_putc(static_cast<uint8_t>(48u + retrace_count.load()));
    console_write("\n\r");
}

}  // namespace

uint16_t frame_loop() {
    uint16_t selector = 0;
    for (;;) {
        uint16_t stop = stop_check();
        if (stop != stop_none) return stop == stop_quietly ? 1 : 0;

        retrace_count = 0;
        // Show what the last frame drew and draw the next picture out of sight.
        gfx_view_page(selector);
        gfx_draw_page(static_cast<uint16_t>(1 - selector));
        gfx_clear();
        // Small stars first, so the large ones cover them.
        if (point_count != 0) points_step();
        if (star_count != 0) stars_step();
        if (show_vsync == 1) show_retrace_count();

        // Until retrace_count reaches vsync_wait, with nothing else going on meanwhile: the
        // machine sleeps through to that retrace instead of waking at every one before it.
        retrace_wait_until(vsync_wait);
        selector = static_cast<uint16_t>(1 - selector);
    }
}
