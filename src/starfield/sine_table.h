#pragma once
#include <cstdint>

// 256 × sin(d degrees) to the nearest integer, for d = 0..450: the sine of an angle a in 0..359 is
// entry a, its cosine entry a + 90, so one table serves both without a wrap.
extern const int16_t sine_table[451];

inline int32_t sine_of(int angle) { return sine_table[angle]; }
inline int32_t cosine_of(int angle) { return sine_table[angle + 90]; }

// The offsets of a point at `length` pixels in direction `angle` (0 right, 90 down). The shift
// divides by 256 rounding toward minus infinity, so small negative offsets come out as -1.
inline int32_t polar_dx(int32_t length, int angle) { return (length * cosine_of(angle)) >> 8; }
inline int32_t polar_dy(int32_t length, int angle) { return (length * sine_of(angle)) >> 8; }
