#include "frontend/shown_palette.h"

#include <algorithm>

namespace frontend {

uint8_t widen_component(uint8_t value, int bits) {
    const unsigned most = (1u << bits) - 1u;
    const unsigned v = std::min<unsigned>(value, most);
    // The maximum is odd, so no value lies half way and this rounds to nearest.
    return static_cast<uint8_t>((v * 255u + most / 2u) / most);
}

std::array<Rgb, 16> shown_palette(const host::Screen& screen) {
    std::array<Rgb, 16> colors{};
    if (!screen.graphics_visible()) return colors;
    for (size_t c = 0; c < colors.size(); ++c) {
        const host::HardwareColor& h = screen.hardware_palette[c];
        colors[c] = {widen_component(h.red, screen.palette_bits),
                     widen_component(h.green, screen.palette_bits),
                     widen_component(h.blue, screen.palette_bits)};
    }
    return colors;
}

}  // namespace frontend
