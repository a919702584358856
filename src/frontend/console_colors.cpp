#include "frontend/console_colors.h"

#include <array>
#include <cstddef>

namespace frontend {
namespace {

// The console's palette as it boots (the kernel's default_red, _grn and _blu).
constexpr std::array<Rgb, 16> console_palette{{
    {0x00, 0x00, 0x00}, {0xaa, 0x00, 0x00}, {0x00, 0xaa, 0x00}, {0xaa, 0x55, 0x00},
    {0x00, 0x00, 0xaa}, {0xaa, 0x00, 0xaa}, {0x00, 0xaa, 0xaa}, {0xaa, 0xaa, 0xaa},
    {0x55, 0x55, 0x55}, {0xff, 0x55, 0x55}, {0x55, 0xff, 0x55}, {0xff, 0xff, 0x55},
    {0x55, 0x55, 0xff}, {0xff, 0x55, 0xff}, {0x55, 0xff, 0xff}, {0xff, 0xff, 0xff},
}};

int distance(Rgb a, Rgb b) {
    const int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
    return r * r + g * g + bl * bl;
}

}  // namespace

// The first of equals.
TermColor console_color(Rgb rgb) {
    size_t best = 0;
    for (size_t c = 1; c < console_palette.size(); ++c) {
        if (distance(rgb, console_palette[c]) < distance(rgb, console_palette[best])) best = c;
    }
    return static_cast<TermColor>(best);
}

// The dim form keeps the hue, where the nearest of the first 8 would make most light colours
// grey (light blue is nearer grey than blue). Dark grey's would be black, and so lost on the
// black ground: it is grey.
TermColor console_background(TermColor color) {
    if (console_takes_background(color)) return color;
    constexpr TermColor dark_grey = 8, grey = 7;
    return color == dark_grey ? grey : color - console_backgrounds;
}

}  // namespace frontend
