#pragma once
#include <cstdint>

// Writes a NUL-terminated text: onto the text laid over the picture where a front end shows one,
// else to standard output, its bytes unchanged but on a terminal, which gets them in its own
// character set. Nothing once the run is asked to end from outside.
void console_write(const char* text);
// Writes one character right after the preceding text.
void console_putc(uint8_t ch);
// One waiting character, 1..255, taken out of the keyboard buffer; 0 when none waits.
// Function and cursor keys give 0 first and their second byte at the next read.
uint16_t console_poll_key();
// From now on Ctrl-C and Ctrl-Break do not end the program.
void break_ignore();
