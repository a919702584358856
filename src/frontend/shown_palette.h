#pragma once
#include <array>
#include <cstdint>

#include "platform/host/screen.h"

namespace frontend {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// One hardware palette component (0..2^bits - 1) as an 8-bit value: v x 255 / max, rounded.
uint8_t widen_component(uint8_t value, int bits);

// The 16 colours the monitor shows now, 8 bits a component; all black while the graphics are not
// visible.
std::array<Rgb, 16> shown_palette(const host::Screen& screen);

}  // namespace frontend
