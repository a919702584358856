// Placeholder operations; the display issue fills them in.
#include "platform/palette.h"

PaletteEntry palette_table[16] = {};
int16_t palette_brightness = 100;
const PaletteEntry palette_default_colors[16] = {};

void palette_default() {}
void palette_apply() {}
void palette_reload_resident() {}
