#include "frontend/window/display_loss.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/host/termination.h"

namespace frontend {
namespace {

// A run already asked to end loses its window as part of that ending: the screensaver daemon
// ends a hack with SIGTERM and takes its window down at the same moment. It ends as asked, with
// that signal's status and nothing written.
[[noreturn]] void end_as_hang_up(const char* message, size_t length) {
    if (int asked = host::termination_signal()) _exit(128 + asked);
    ssize_t ignored = write(STDERR_FILENO, message, length);
    (void)ignored;
    _exit(128 + SIGHUP);
}

int display_lost(Display*) { end_run_as_display_lost(); }

XErrorHandler earlier_handler = nullptr;
unsigned long picture_window = 0;
std::vector<unsigned long> covers;  // the black windows over the other monitors
// The picture window's, written for a cover's loss too; made before the handler can need it:
// nothing is allocated there.
std::string lost_message;

int x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) window_destroyed(error->resourceid);
    return earlier_handler ? earlier_handler(display, error) : 0;
}

}  // namespace

void end_run_when_display_lost() { XSetIOErrorHandler(display_lost); }

void end_run_when_picture_x_window_lost(unsigned long window, std::string message) {
    picture_window = window;
    lost_message = std::move(message);
    XErrorHandler previous = XSetErrorHandler(x_error);
    if (previous != x_error) earlier_handler = previous;
}

void end_run_when_cover_x_window_lost(unsigned long window) { covers.push_back(window); }

void window_destroyed(unsigned long window) {
    if (window == picture_window || std::find(covers.begin(), covers.end(), window) != covers.end()) {
        end_as_hang_up(lost_message.data(), lost_message.size());
    }
}

void end_run_as_window_lost(const std::string& message) { end_as_hang_up(message.data(), message.size()); }

void end_run_as_display_lost() {
    static const char message[] = "nimbrel: the connection to the display was lost\n";
    end_as_hang_up(message, sizeof message - 1);
}

}  // namespace frontend
