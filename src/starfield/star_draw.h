#pragma once
#include <array>
#include <cstdint>

struct ScreenPoint {
    int16_t x;
    int16_t y;
    bool operator==(const ScreenPoint&) const = default;
};

// The ten points of a five-pointed star: the tips at `size` pixels from the centre, 72 degrees
// apart, the first in direction `spin`; each inner point 36 degrees after its tip, at half the
// distance.
struct StarPoints {
    std::array<ScreenPoint, 5> outer;
    std::array<ScreenPoint, 5> inner;
};

StarPoints star_points(int16_t x, int16_t y, uint16_t size, uint16_t spin);

// Draws one large star on the drawing page as three filled triangles in palette entry `color`.
void star_draw(int16_t x, int16_t y, uint16_t size, uint16_t spin, uint16_t color);
