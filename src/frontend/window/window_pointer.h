#pragma once
#include <SDL.h>

#include <optional>
#include <vector>

#include "frontend/picture_fit.h"
#include "frontend/window/displays.h"
#include "frontend/window/window_system.h"

namespace frontend {

// The machine learns where the pointer rests as the window opens; only leaving that place
// later is a movement. SDL reports the pointer's place in the window again when the window
// appears under it or takes the focus, and a window manager that frames the window or places
// it moves it under a pointer at rest: where X can tell the place on the screen, that place
// is the one that counts. Elsewhere (Wayland tells a client nothing of the pointer until it
// comes into its window) the place first reported is where it rests.
// Each window stands for the whole screen (the covers of the other displays too): the pointer
// is placed in the one it is over.
class WindowPointer {
public:
    // `picture` and `covers` are the run's windows, made by now, the presenter's, which outlive
    // this. `x11`: whether the windows are X windows.
    WindowPointer(SDL_Window* picture, const std::vector<Cover>& covers, bool x11);

    // Where the pointer is as the window opens, when X can tell.
    void rests();

    // SDL's report of the pointer at `x`, `y` in the window whose id is `window_id`.
    void moved(Uint32 window_id, int x, int y);

private:
    // Where the pointer is, as the X server has it now; nothing off X.
    std::optional<PointerPlace> as_x_has_it() const;

    void report() const;

    SDL_Window* picture_;
    const std::vector<Cover>& covers_;
    bool x11_;
    SDL_Window* window_ = nullptr;  // the one the pointer was last over
    int x_ = 0, y_ = 0;             // in that window
    SDL_Point on_screen_{0, 0};
    bool known_ = false;  // whether the pointer has been anywhere the window was told of
};

}  // namespace frontend
