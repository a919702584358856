#pragma once
#include <cstdint>

// Takes the screen over from the system, and gives it back as it was found.
void display_start();
void display_end();

// PC-98: what display_start found and display_end puts back. 0 on the PC/AT.
extern uint16_t gfx_was_shown;    // the graphics display was on
extern int16_t cursor_was_shown;  // the console's cursor flag, 1 while the cursor was shown

// Back to the values a fresh process starts with.
void display_reset();
