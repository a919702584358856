#pragma once
#include <string>

#include "frontend/window/window.h"

namespace frontend {

// Chooses SDL's video driver, its renderer and its hints for the run's window, then starts SDL's
// video. `paint_surface` comes back true where the picture is to be scaled into the window's own
// pixels rather than drawn through a renderer. False, with the reason in `problem`, where SDL
// cannot start or would start with no window that shows anything.
bool start_sdl_video(WindowKind kind, bool screensaver_hack, bool& paint_surface, std::string& problem);

}  // namespace frontend
