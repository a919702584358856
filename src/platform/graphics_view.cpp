// The least that the screen restore needs; the frame loop issue fills it in.
#include "platform/graphics.h"
#include "platform/host/machine_state.h"

void gfx_view_page(uint16_t page) { host::machine().screen.view_page = page & 1u; }
