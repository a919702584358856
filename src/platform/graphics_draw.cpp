// Placeholder operations; the star field issue fills them in.
#include "platform/graphics.h"

void gfx_draw_page(uint16_t) {}
void gfx_clear() {}
uint16_t gfx_clip(int16_t, int16_t, int16_t, int16_t) { return 1; }
void gfx_color(uint16_t, uint16_t) {}
void gfx_color_end() {}
void gfx_plot(int16_t, int16_t) {}
void gfx_triangle(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
