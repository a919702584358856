#include "frontend/terminal_foreground.h"

#include <unistd.h>

#include "frontend/terminal_restore.h"
#include "platform/host/job_control.h"

namespace frontend {

bool in_terminal_foreground(int fd) {
    if (fd < 0) return true;
    const pid_t group = ::tcgetpgrp(fd);
    return group < 0 || group == ::getpgrp();
}

bool terminal_read_by_the_run_alone(int fd) { return fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp(); }

bool terminal_to_take(int fd) {
    const bool continued = host::job_control_continued();
    const bool held = terminal_restore_armed();
    if (held && !continued) return false;
    if (in_terminal_foreground(fd)) return true;
    // Read or written from the background, the terminal would stop the run again.
    if (held) terminal_restore_leaving_modes();
    return false;
}

}  // namespace frontend
