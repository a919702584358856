#pragma once
#include <SDL.h>

#include <vector>

#include "frontend/dos_key.h"

namespace frontend {

// The DOS code of a key press that does not arrive as text: Backspace, Tab, Enter, Esc,
// Ctrl+letter and Ctrl with [ \ ] 6 - 2, the function and cursor keys (the keypad's too when it gives no digits). No key
// for the rest (printable keys come as text, modifier keys alone give nothing).
DosKey dos_key_for_sdl(SDL_Keycode key, Uint16 modifiers);

// The DOS codes of typed text: its printable ASCII characters as typed, and '?' for each
// character beyond ASCII, so that every character typed is a key.
std::vector<DosKey> dos_keys_for_text(const char* utf8);

// The DOS codes of a key event from SDL: a key press, typed text, or text an input method is
// composing (none for the rest). A composition is typing, though nothing is committed yet: it
// gives the key of its first character (each change repeats the whole composition so far), and
// nothing once it is cleared.
std::vector<DosKey> dos_keys_for_event(const SDL_Event& event);

}  // namespace frontend
