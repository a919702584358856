#pragma once
#include <cstdint>

// The argument list that read_options works through; entry 0 is the program's name.
void options_set_arguments(int count, const char* const* values);

// Index of the argument at which the next search for an option begins.
extern int option_cursor;

inline constexpr int option_text_room = 256;

// Fills `name` and `value` (each with room for option_text_room characters) with the parts of
// the next option argument and returns 0; with none left, empties both and returns 1.
int16_t next_option(char* name, char* value);

// Reads every option into the settings: 0 to go on, -1 to stop (usage shown or error stored).
int16_t read_options();

// Back to no argument list and the cursor at its start, as in a fresh process.
void options_reset();
