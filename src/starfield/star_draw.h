#pragma once
#include <array>
#include <cstdint>

// A corner of a star's shape in screen pixels, kept to 16 bits as the triangles take it.
struct StarVertex {
    int16_t x;
    int16_t y;
    bool operator==(const StarVertex&) const = default;
};

// The ten points of a five-pointed star: the tips at `size` pixels from the centre, 72 degrees
// apart, the first in direction `spin`; each inner point 36 degrees after its tip, at half the
// distance.
struct StarPoints {
    std::array<StarVertex, 5> outer;
    std::array<StarVertex, 5> inner;
};

StarPoints star_points(int16_t x, int16_t y, uint16_t size, uint16_t spin);

// Draws one large star on the drawing page as three filled triangles in palette entry `color`.
void star_draw(int16_t x, int16_t y, uint16_t size, uint16_t spin, uint16_t color);
