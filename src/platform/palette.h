#pragma once
#include <cstdint>

struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The colours 0..15 as full bytes; the hardware takes the top 4 (PC-98) or 6 (PC/AT) bits.
extern PaletteEntry palette_table[16];
// Percentage at which palette_apply sends the table; 100 shows it as stored.
extern int16_t palette_brightness;

void palette_default();
void palette_apply();
void palette_reload_resident();
