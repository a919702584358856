#pragma once
#include <string>

#include "platform/host/screen.h"

namespace frontend {

// Writes `screen` as it shows now to `path`: an indexed PNG of 16 colours (4 bits a pixel) whose
// palette is the hardware palette widened to 8 bits; all black while the graphics are not
// visible. Returns an empty text, or what went wrong.
std::string write_frame_png(const host::Screen& screen, const std::string& path);

}  // namespace frontend
