// Placeholder; the frame loop issue fills it in.
#include "frame/frame_loop.h"

uint16_t frame_loop() { return 1; }
