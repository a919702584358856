// Minimal until the screen restore is written: only the services the frame loop needs.
#include "platform/mouse.h"
#include "platform/retrace.h"
#include "screen/display.h"

void display_end() {
    retrace_stop();
    mouse_close();
}
