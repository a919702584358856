// Placeholder operations; the drawing and display issues fill them in.
#include "platform/graphics.h"

#include "platform/host/machine_state.h"

void gfx_open() {}
void gfx_close() {}
void gfx_reset() {}
void gfx_show() {}
void gfx_hide() {}
uint16_t gfx_is_shown() { return 0; }
void gfx_view_page(uint16_t) {}
void gfx_draw_page(uint16_t) {}
void gfx_clear() {}
// Takes any corners without storing them and answers 1, which by the header's rule tells the
// caller that the rectangle is not wholly outside the screen.
uint16_t gfx_clip(int16_t, int16_t, int16_t, int16_t) { return 1; }
void gfx_color(uint16_t, uint16_t) {}
void gfx_color_end() {}
void gfx_plot(int16_t, int16_t) {}
void gfx_triangle(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
uint16_t vram_save(uint16_t) { return 0; }
uint16_t vram_restore() { return 0; }
