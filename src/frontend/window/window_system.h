#pragma once
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "frontend/window/displays.h"

namespace frontend {

// What the run asks of the window system beneath SDL, X's above all, of which SDL tells less than
// the run needs.

// Whether a window with these flags can be seen at all: one that is hidden (unmapped, as a window
// manager leaves a window that is iconified or on another desktop) or minimised shows nothing, and
// drawing into it would cost as much as while it shows.
bool window_shows(Uint32 flags);

// What the window is to the window system it lives on, when that is `system`.
std::optional<SDL_SysWMinfo> window_system_info(SDL_Window* window, SDL_SYSWM_TYPE system);

// The daemon's window as XSCREENSAVER_WINDOW names it, in decimal or in hexadecimal after 0x; 0
// when the value is not an X window's id (those have their top three bits clear).
unsigned long daemon_window_id(const char* text);

// What the X display's window manager can do for a fullscreen window: nothing where there is none
// (no client redirects what others do to the root window's children); frame it, where it knows
// nothing of fullscreen (twm: it says nothing of it among what it supports); or make it
// fullscreen, above its panels. Asked on a connection of its own: SDL shows its own only through
// a window, and the window is to be made according to the answer.
enum class WindowManager { none, frames_only, fullscreen };
WindowManager window_manager();

// From here on the loss of the picture's `window` ends the run. What its making provoked is taken
// in first, so it is reported with the message given before.
void end_run_when_picture_window_lost(SDL_Window* window);

// SDL asks X for no news of a window it did not make, so the daemon's window resized under the run
// (the monitors changing while the screen is blanked) would keep the picture at its old size in
// its top-left corner. Asked for on SDL's own connection, its changes reach SDL as those of a
// window of its own.
void follow_daemon_window(SDL_Window* window);

// Without a window manager nothing makes the window fullscreen again when the screen changes its
// size under the run (the monitor coming back at another resolution, or another monitor added), and
// SDL asks for no news of the root window: the run asks for its changes itself, to follow them.
// The root window whose changes are to come, or 0 where there is none.
Window follow_screen(SDL_Window* window);

// The bounds, as they are now, of the display that a fullscreen window on a screen without a
// window manager covers: the one at its top-left corner (its middle may lie on a monitor just
// added beside it, while it still covers the whole screen). SDL on X reads a display's bounds once,
// as it starts, and learns only of monitors that come and go: on a screen of one monitor the screen
// itself, as X has it now, is the display.
std::optional<SDL_Rect> display_bounds_now(SDL_Window* window, Window root);

// Gives the keys to `window` where it can be seen, for as long as it is on the screen; after that
// to the window under the pointer, as the X server's own focus is, rather than to none.
void take_keys(SDL_Window* window);

// Takes the program's own X windows off the screen at once, as they are: SDL would first ask the
// window manager to take a fullscreen window out of fullscreen, which puts the desktop's panels
// over it, and wait up to a tenth of a second for that before it took the window away.
void withdraw_at_once(const std::vector<SDL_Window*>& windows);

struct PointerPlace {
    SDL_Point on_screen, in_window;
    SDL_Window* window;  // of the program's, the one it is over (or the picture's)
};

// Where the pointer is, as the X server has it now, over the picture's `window` or one of the
// `covers`; nothing where `window` is no X window.
std::optional<PointerPlace> pointer_as_x_has_it(SDL_Window* window, const std::vector<Cover>& covers);

}  // namespace frontend
