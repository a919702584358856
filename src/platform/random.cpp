/*
 * Steps one shared 32-bit state per draw; seeding with rand15_state's value resumes the sequence.
 */
#include "platform/random.h"

namespace {
uint32_t state = 0;
}  // namespace

uint16_t rand15() {
    state = state * 22695477u + 1u;
    return static_cast<uint16_t>((state >> 16) & 0x7FFF);
}

void rand15_seed(uint32_t s) { state = s; }

uint32_t rand15_state() { return state; }
