#pragma once
#include <cstdint>

// One small star.
struct Point {
    int16_t x;
    int16_t y;
    int8_t dx;
    int8_t dy;
    uint8_t shape;  // 0: one pixel; otherwise a plus of five pixels
    uint8_t color;  // palette entry 1..15, fixed for the run
};

extern Point* points;

void points_seed();
void points_step();
