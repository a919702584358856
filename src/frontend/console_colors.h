#pragma once
#include "frontend/shown_palette.h"
#include "frontend/terminal_picture.h"

namespace frontend {

// The Linux console's colours, numbered as SGR numbers them (0 black, 1 red, ... 7 grey, then
// their bright forms 8..15). A character takes any of the 16; a background only the first 8
// (a bright one is shown dim), and 256-colour or 24-bit SGR is cut down to those by the console
// itself, at edges and insides differently.
constexpr int console_backgrounds = 8;

// The nearest of the 16 to `rgb`.
TermColor console_color(Rgb rgb);

// The colour that console colour `color` is to have as a background: itself where it can be one,
// else its dim form (the console's own for a bright background).
TermColor console_background(TermColor color);

// Whether the console shows `color` as a background as it is.
inline bool console_takes_background(TermColor color) { return color < console_backgrounds; }

}  // namespace frontend
