#pragma once
#include <string>

namespace frontend {

// In a run already asked to end by a signal, each of these losses ends it as that signal would,
// with nothing written: the screensaver daemon sends SIGTERM and takes its window down at the same
// moment.

// When the connection to the X display is lost, the window is gone with it: the run ends as a
// hang-up ends it (status 128 + SIGHUP), with nothing more written, instead of the display
// library's own exit tearing the process down under its running threads.
void end_run_when_display_lost();

// When X says that `window`, the one the picture goes to (the run's own or the daemon's), no
// longer exists (a tool, the window manager or the screensaver daemon destroyed it), the run ends
// in the same way, with `message` (a whole line) on standard error instead of the display library's
// report and its status 1, which callers would take for backspace. Any other X error goes on to the
// handler that was there before, so this is set up after the display library's own handlers.
// Called again, it watches the window given then, with the message given then.
void end_run_when_picture_x_window_lost(unsigned long window, std::string message);

// The same for a cover (the black window over another monitor) whose X window is `window`, with
// the message given for the picture's window: SDL would otherwise go on asking X of it, and the
// display library end the run with its report and status 1. Each cover given is watched, as well
// as the picture's window.
void end_run_when_cover_x_window_lost(unsigned long window);

// X tells that `window` has been destroyed: when it is one of those watched, the run ends as when X
// says that it no longer exists. A hidden window is not drawn in, and no request of the run's would
// fail on it then.
void window_destroyed(unsigned long window);

// Ends the run at once as a lost connection to the display ends it.
[[noreturn]] void end_run_as_display_lost();

// Ends the run at once as a lost window ends it.
[[noreturn]] void end_run_as_window_lost(const std::string& message);

}  // namespace frontend
