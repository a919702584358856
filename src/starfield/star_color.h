#pragma once
#include <cstdint>

#include "platform/graphics.h"
#include "platform/machine.h"

// Every star, small or large, is drawn between these two: the colour is selected in the way of the
// machine, and on the PC-98 the charger is switched off again so that no later write to graphics
// memory is coloured by it.
inline void star_color_begin(uint16_t color) {
    gfx_color(machine_is_pc98() ? gfx_mode_pc98 : gfx_mode_pc_at, color);
}

inline void star_color_end() {
    if (machine_is_pc98()) gfx_color_end();
}
