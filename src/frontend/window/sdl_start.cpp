#include "frontend/window/sdl_start.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "frontend/window/display_loss.h"
#include "frontend/window/graphics_device.h"
#include "frontend/window/wayland_seat.h"

namespace frontend {
namespace {

// Whether OpenGL can be had from hardware; without it OpenGL is drawn by the processor.
bool graphics_device_present() { return opengl_device_present(); }

bool given(const char* value) { return value && *value; }

// SDL's drivers that draw into memory only. A window there shows nothing, and as it gets no input
// either, a run in it could be neither seen nor ended but by a signal: it is no window at all,
// even when the environment asks SDL for it (a headless setup's SDL_VIDEODRIVER=dummy).
bool shows_anything(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

// Whether SDL may go to the Wayland display as it starts: there is one, and the video driver SDL is
// asked for (by the environment, or by the run itself for the daemon's window) does not leave it
// out. A connection the compositor handed over ready-made (WAYLAND_SOCKET) is not looked at: it
// serves one client only, and that is SDL.
bool sdl_may_go_to_wayland() {
    if (!given(std::getenv("WAYLAND_DISPLAY")) || given(std::getenv("WAYLAND_SOCKET"))) return false;
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !given(driver) || strcasestr(driver, "wayland") != nullptr;
}

// Whether the environment names a display SDL could open a window on. Without one SDL would go
// through its drivers for nothing (Wayland's library complaining on standard error on its way)
// and end in one that draws into memory. The daemon's window is an X window: only DISPLAY counts.
bool display_named(bool screensaver_hack) {
    if (given(std::getenv("DISPLAY"))) return true;
    return !screensaver_hack && (given(std::getenv("WAYLAND_DISPLAY")) || given(std::getenv("WAYLAND_SOCKET")));
}

// Why SDL found no display to show a window on: it could open none of those the environment
// names (and went on to a driver that draws into memory, or to none), or the driver the user asked
// for did not start. SDL's own reason is that driver's name and "not available"; for X the
// display that could not be opened says more.
std::string why_no_display() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* x_display = std::getenv("DISPLAY");
    if (given(x_display) && (!given(asked) || strcasecmp(asked, "x11") == 0)) {
        return std::string("the display ") + x_display + " cannot be opened";
    }
    if (given(asked)) {
        return std::string("the video driver SDL_VIDEODRIVER=") + asked + " asks for cannot be started: " + SDL_GetError();
    }
    if (const char* wayland_display = std::getenv("WAYLAND_DISPLAY"); given(wayland_display)) {
        return std::string("the Wayland display ") + wayland_display + " cannot be opened";
    }
    return "the Wayland connection handed over in WAYLAND_SOCKET cannot be used";
}

// SDL's start looks for the session's message bus, for an input method on it. Where the
// environment names none and the session has none in its runtime folder, the bus library would
// start a bus of its own for the X display (dbus-launch), one with no input method on it, which
// outlives the run by as long as the display lives, and which makes a connection of its own to the
// display as SDL starts. Named as one that cannot be reached, it is looked for and not found.
void keep_sdl_from_starting_a_message_bus() {
    if (given(std::getenv("DBUS_SESSION_BUS_ADDRESS"))) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); given(runtime)) {
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored)) return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nimbrel-has-no-message-bus", 1);
}

// For the screensaver daemon's window, whatever the environment asks SDL for.
void set_daemon_window_hints() {
    // The daemon's window is an X window, whatever driver the session asks SDL for.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // And it is drawn in as it is, whatever renderer the environment asks for: to draw
    // through OpenGL SDL makes a window it is handed anew, and it takes the daemon's,
    // which asks to be fullscreen, for one that owns the display: it switches the monitor
    // to another mode, which nothing puts back, and drops the window's size hints.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
}

// The hints SDL (and Mesa beneath it) are to start with, all but the driver that an X display
// alone asks for.
void set_hints(WindowKind kind, bool screensaver_hack, bool paint_surface) {
    // The screensaver daemon ends a hack with SIGTERM and expects it gone at once; elsewhere too
    // a window leaves nothing behind to tidy up, so SDL keeps out of the signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A fullscreen window has no frame to draw: on Wayland SDL then leaves out the library that
    // would draw it, which takes fonts in at the start and, its compositor gone, spins for
    // ever instead of letting the loss be seen.
    if (kind == WindowKind::fullscreen) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // SDL keeps the screen awake by default, as a game would: it holds off the X screen saver
    // and power saving and asks the desktop not to lock. A screensaver left running must let
    // the monitor power down and the session lock all the same, and the daemon's own timers
    // run on under its hack.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (screensaver_hack) set_daemon_window_hints();
    // Where OpenGL is drawn by the processor all the same (a renderer asked for, or a Wayland
    // compositor that shares no memory), Mesa's llvmpipe starts a thread for
    // every core and wakes them all for each frame: for a picture this small one thread does
    // the same work for half the processor time. Unless the environment says otherwise.
    if (!graphics_device_present()) setenv("LP_NUM_THREADS", "1", 0);
    if (paint_surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    keep_sdl_from_starting_a_message_bus();
}

// An X display alone is the one to use: SDL would otherwise go on to Wayland, whose library
// complains on standard error, and then to drawing into memory. In a Wayland session with an X
// server beside it for X clients (Xwayland, in DISPLAY too) the compositor is asked first, and X
// only where it cannot be had, while SDL takes X first: that server learns where the pointer is
// only once the pointer comes into one of its windows (under GNOME's compositor), so a window
// there would see the pointer jump from wherever the server last had it as the window opens, and
// the run would end by itself. A video driver the user asks for is left to SDL.
void choose_video_driver() {
    if (!given(std::getenv("DISPLAY")) || given(std::getenv("SDL_VIDEODRIVER"))) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, given(std::getenv("WAYLAND_DISPLAY")) ? "wayland,x11" : "x11");
}

// SDL takes a Wayland display's keyboard and pointer for granted and crashes as it starts
// on one with no seat; nothing there could end the run from the keyboard or the pointer
// anyway. Why SDL is not to start, when it would go to such a display.
std::optional<std::string> wayland_display_unusable() {
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    if (!sdl_may_go_to_wayland() || !wayland_display_without_seat(wayland_display)) return std::nullopt;
    return std::string("the Wayland display ") + wayland_display + " has no seat, no keyboard or pointer";
}

// SDL's video started on the driver chosen, one that shows something.
bool start_video_subsystem(std::string& problem) {
    // Before SDL's start, which opens the X connection and makes its first round trips on it: a
    // server lost meanwhile is lost as one lost later is, not by the display library's own
    // exit. Its handler is one for the whole process, which neither the library (that puts in
    // its own only where none is set) nor SDL replaces afterwards.
    end_run_when_display_lost();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = why_no_display();
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !shows_anything(driver)) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        problem = given(asked) ? std::string("SDL_VIDEODRIVER=") + asked + " asks for a video driver that shows nothing"
                               : why_no_display();
        return false;
    }
    return true;
}

}  // namespace

bool paints_window_pixels(bool screensaver_hack) {
    return screensaver_hack || (!graphics_device_present() && !given(std::getenv("SDL_RENDER_DRIVER")));
}

bool start_sdl_video(WindowKind kind, bool screensaver_hack, bool paint_surface, std::string& problem) {
    set_hints(kind, screensaver_hack, paint_surface);
    // A video driver the user asks for is tried all the same: it may need no display.
    if (!given(std::getenv("SDL_VIDEODRIVER")) && !display_named(screensaver_hack)) {
        problem = screensaver_hack ? "DISPLAY is not set" : "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    choose_video_driver();
    if (std::optional<std::string> unusable = wayland_display_unusable()) {
        problem = *unusable;
        return false;
    }
    return start_video_subsystem(problem);
}

}  // namespace frontend
