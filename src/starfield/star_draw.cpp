#include "starfield/star_draw.h"

#include "platform/graphics.h"
#include "starfield/sine_table.h"
#include "starfield/star_color.h"

namespace {

// Positions keep the low 16 bits, as the screen coordinates they are handed on as.
StarVertex offset(int16_t x, int16_t y, int32_t dx, int32_t dy) {
    return {static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)};
}

void triangle(StarVertex a, StarVertex b, StarVertex c) { gfx_triangle(a.x, a.y, b.x, b.y, c.x, c.y); }

}  // namespace

StarPoints star_points(int16_t x, int16_t y, uint16_t size, uint16_t spin) {
    StarPoints points{};
    for (int k = 0; k < 5; ++k) {
        int a = (72 * k + spin) % 360;
        points.outer[k] = offset(x, y, polar_dx(size, a), polar_dy(size, a));
        // The inner offsets are halved toward zero (not shifted), so -3 becomes -1 like 3 becomes 1.
        int b = (72 * k + spin + 36) % 360;
        points.inner[k] = offset(x, y, polar_dx(size, b) / 2, polar_dy(size, b) / 2);
    }
    return points;
}

void star_draw(int16_t x, int16_t y, uint16_t size, uint16_t spin, uint16_t color) {
    StarPoints p = star_points(x, y, size, spin);
    star_color_begin(color);
    // Each triangle joins two tips two apart with the inner point opposite the tip between them.
    triangle(p.outer[0], p.outer[3], p.inner[1]);
    triangle(p.outer[1], p.outer[4], p.inner[2]);
    triangle(p.outer[2], p.outer[4], p.inner[0]);
    star_color_end();
}
