#include "frontend/window/window_pointer.h"

#include "platform/host/input.h"

namespace frontend {

WindowPointer::WindowPointer(SDL_Window* picture, const std::vector<Cover>& covers, bool x11)
    : picture_(picture), covers_(covers), x11_(x11) {}

void WindowPointer::rests() {
    std::optional<PointerPlace> now = as_x_has_it();
    known_ = now.has_value();
    if (!now) return;
    on_screen_ = now->on_screen;
    window_ = now->window;
    x_ = now->in_window.x;
    y_ = now->in_window.y;
    report();
}

void WindowPointer::moved(Uint32 window_id, int x, int y) {
    SDL_Window* in = SDL_GetWindowFromID(window_id);
    if (in != picture_ && !cover_of(covers_, window_id)) in = picture_;
    // Into another window (which Wayland tells only by the place in that window) is a movement.
    bool moved = in != window_ || x != x_ || y != y_;
    if (std::optional<PointerPlace> now = as_x_has_it()) {
        // Where the X server has it now, which may be past the place this report says: the
        // later reports of a burst then find it where it already is.
        moved = now->on_screen.x != on_screen_.x || now->on_screen.y != on_screen_.y;
        on_screen_ = now->on_screen;
        in = now->window;
        x = now->in_window.x;
        y = now->in_window.y;
    }
    const bool first = !known_;
    known_ = true;
    // Where it is in the window all the same: the start of the next movement.
    window_ = in;
    x_ = x;
    y_ = y;
    if (moved || first) report();
}

std::optional<PointerPlace> WindowPointer::as_x_has_it() const {
    if (!x11_) return std::nullopt;
    return pointer_as_x_has_it(picture_, covers_);
}

// The whole window stands for the screen, bands beside the picture and all: the program only
// asks how far the pointer has gone, and a pointer held to the picture's edge would not go
// anywhere while it moves along the band. The places SDL reports are in the window's own
// units, which on a Wayland screen of more pixels than units (HiDPI) are not its pixels.
void WindowPointer::report() const {
    Placement whole;
    SDL_GetWindowSize(window_ ? window_ : picture_, &whole.width, &whole.height);
    ScreenPoint at = screen_point(whole, x_ + 0.5, y_ + 0.5);
    host::mouse_host_moved(at.x, at.y);
}

}  // namespace frontend
