#pragma once
#include <string>

#include "frontend/window/window.h"

namespace frontend {

// Whether the picture is to be scaled into the window's own pixels rather than drawn through a
// renderer: in the daemon's window, and without a graphics device unless the environment asks for
// a renderer. Scaled here straight into the window's shared memory it costs several times less
// than SDL's own software scaling, and OpenGL drawn by the processor more still.
bool paints_window_pixels(bool screensaver_hack);

// Chooses SDL's video driver and its hints for the run's window (`paint_surface` as
// paints_window_pixels says), then starts SDL's video. False, with the reason in `problem`, where
// SDL cannot start or would start with no window that shows anything.
bool start_sdl_video(WindowKind kind, bool screensaver_hack, bool paint_surface, std::string& problem);

}  // namespace frontend
