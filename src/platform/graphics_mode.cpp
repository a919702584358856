// Placeholder operations; the screen issue fills them in.
#include "platform/graphics.h"

void gfx_open() {}
void gfx_close() {}
void gfx_reset() {}
void gfx_show() {}
void gfx_hide() {}
uint16_t gfx_is_shown() { return 0; }
