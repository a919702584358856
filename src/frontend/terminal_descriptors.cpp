/*
 * Chooses among the standard streams by asking the system about each, and opens a new descriptor
 * only where those will not do.
 */
#include "frontend/terminal_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace frontend {

int terminal_fd() {
    if (::isatty(STDOUT_FILENO)) return STDOUT_FILENO;
    if (::isatty(STDIN_FILENO)) return STDIN_FILENO;
    return -1;
}

int input_fd(int tty_fd) {
    if (tty_fd < 0) return STDIN_FILENO;
    if ((::fcntl(tty_fd, F_GETFL) & O_ACCMODE) != O_WRONLY) return tty_fd;
    const char* name = ::ttyname(tty_fd);
    return ::open(name ? name : "/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

int keys_terminal_fd(int tty_fd) {
    // tcgetpgrp gives -1 for a terminal that is not the run's controlling one.
    if (tty_fd != STDOUT_FILENO || ::tcgetpgrp(STDOUT_FILENO) >= 0) return tty_fd;
    const int own = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return own >= 0 ? own : tty_fd;
}

}  // namespace frontend
