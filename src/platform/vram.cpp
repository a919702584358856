// Placeholder operations; the screen issue fills them in.
#include "platform/graphics.h"

uint16_t vram_save(uint16_t) { return 0; }
uint16_t vram_restore() { return 0; }
