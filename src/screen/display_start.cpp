// Minimal until the screen takeover is written: only the services the frame loop needs.
#include "control/settings.h"
#include "platform/mouse.h"
#include "platform/retrace.h"
#include "screen/display.h"

void display_start() {
    retrace_start();
    mouse_open();
    if (count_all_retraces == 1) retrace_thin_step = 0;
}
