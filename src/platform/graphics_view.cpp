#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/retrace_source.h"
#include "platform/machine.h"

void gfx_view_page(uint16_t page) {
    host::Screen& screen = host::machine().screen;
    screen.view_page = page & 1;
    host::presenter().present(screen);
    // The VGA latches a new start address when a retrace begins; the PC/AT waits for that, so the
    // page just left is off screen before anything draws on it. The PC-98 switches at once.
    // What follows draws out of sight until the frame's own wait, which sleeps past this one: the
    // host wakes once a frame instead of twice.
    if (!machine_is_pc98()) host::retrace_source_wait_owed();
}
