#pragma once
#include <cstdint>

// The one pseudo-random source: s = s * 22695477 + 1 (mod 2^32), result bits 16..30.
uint16_t rand15();
void rand15_seed(uint32_t state);
uint32_t rand15_state();

// rand15() * n / 32768 in 32 bits: 0..n-1, and 0 for n = 0. Always takes one number. Signed,
// ready for the sums the star records are built from; every n the program draws below is 16 bits
// wide, so the product stays within 31 bits.
inline int random_below(uint16_t n) { return static_cast<int>(uint32_t{rand15()} * n / 32768u); }
