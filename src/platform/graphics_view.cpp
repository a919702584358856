// Placeholder operation; the frame loop issue fills it in.
#include "platform/graphics.h"

void gfx_view_page(uint16_t) {}
