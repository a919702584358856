#include "frontend/window/display_loss.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

namespace frontend {
namespace {

int display_lost(Display*) {
    static const char message[] = "nimbrel: the connection to the display was lost\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(128 + SIGHUP);
}

}  // namespace

void end_run_when_display_lost() { XSetIOErrorHandler(display_lost); }

}  // namespace frontend
