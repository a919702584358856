#pragma once
#include <cstdint>

// Runs frames until a stop condition holds: 0 for a key or the mouse, 1 for backspace or the time limit.
uint16_t frame_loop();
