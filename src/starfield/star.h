#pragma once
#include <cstdint>

// One large star, its centre held in polar form around the screen centre.
struct Star {
    int16_t radius;
    int16_t angle;       // degrees 0..359, clockwise on the screen
    int8_t speed;
    int8_t turn;
    uint8_t size;
    uint8_t color;       // palette entry 1..15, fixed for the run
    int16_t spin;        // degrees 0..359
    int16_t spin_speed;  // -36..36, fixed for the run
};

extern Star* stars;

void stars_seed();
void stars_step();
