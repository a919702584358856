#pragma once
#include <cstdint>

// Graphics at 640x400 in 16 colours on two pages.
void gfx_open();
void gfx_close();
void gfx_reset();
void gfx_show();
void gfx_hide();
uint16_t gfx_is_shown();
void gfx_view_page(uint16_t page);
void gfx_draw_page(uint16_t page);
void gfx_clear();
// Inclusive corners in either order, clamped to the screen; 0 when wholly outside it.
uint16_t gfx_clip(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

inline constexpr uint16_t gfx_mode_pc98 = 0xC0;
inline constexpr uint16_t gfx_mode_pc_at = 0xF0;
void gfx_color(uint16_t mode, uint16_t color);
void gfx_color_end();
void gfx_plot(int16_t x, int16_t y);
void gfx_triangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Graphics memory saving (PC-98, into EMS). page_mask: bit 0 page 0, bit 1 page 1.
uint16_t vram_save(uint16_t page_mask);
uint16_t vram_restore();
