#pragma once
#include <cstdint>

#include "platform/random.h"

// Random below n as a signed value, ready for the sums the star records are built from.
inline int draw_below(uint32_t n) { return static_cast<int>(random_below(n)); }
