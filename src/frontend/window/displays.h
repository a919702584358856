#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "frontend/window/wayland_pixels.h"

namespace frontend {

// The display that holds the point, or the first one.
int display_at(SDL_Point point);

// The display under the pointer, where a fullscreen window goes.
int pointer_display();

// A plain window: the largest whole multiple of 640x400 that leaves a margin on the display.
SDL_Point window_size(int display);

// A black window over a display the picture is not on.
struct Cover {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // where the window system gives the window no pixels of its own
    std::unique_ptr<WaylandPixels> wayland_pixels;  // or a Wayland window's own, where they are painted
};

// The other displays, in black, while the picture is on the pointer's: a screensaver leaves
// nothing of the desktop to be seen (nor the pointer) on any monitor, and a key, a click or a
// movement of the pointer over any of them ends the run. Made as the picture's window is, and
// drawn only when shown, they cost nothing from frame to frame. Into their own pixels where the
// window system has them (X), or as the picture's on Wayland where `paint_pixels`: OpenGL for a
// black window would be a context each for nothing.
// `follows_screen`: the picture's window is made the display's size rather than fullscreen, and
// so are these.
std::vector<Cover> cover_other_displays(SDL_Window* picture_window, int picture_display, bool follows_screen,
                                        bool paint_pixels);

// From here on the loss of any of the covers (seen where they are X windows) ends the run.
void end_run_when_any_cover_lost(const std::vector<Cover>& covers);

// The cover whose window has this id, or null.
const Cover* cover_of(const std::vector<Cover>& covers, Uint32 id);

// The cover painted black again, when it shows.
void blank(const Cover& cover);

void close_cover(Cover& cover);

}  // namespace frontend
