/*
 * Polls and reads in turn, gathering what waits on an input until it runs dry, ends or reaches the
 * round limit.
 */
#include "frontend/terminal_read.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace frontend {

termios keys_as_typed(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    // With both at 0 a read returns at once, giving 0 bytes when nothing waits, so 0 alone does
    // not mean a terminal has ended.
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

InputLook look_at_input(int fd, bool is_terminal, int timeout_ms, bool read, std::string& pending) {
    InputLook look;
    // At most 16 reads of 4096 bytes, 64 KiB a call, so endless input cannot hold the caller here.
    for (int reads = 0; reads < 16; ++reads) {
        // Even with no events asked for, poll reports POLLHUP, POLLERR and POLLNVAL.
        pollfd p{fd, static_cast<short>(read ? POLLIN : 0), 0};
        if (::poll(&p, 1, reads == 0 ? timeout_ms : 0) <= 0) break;
        const bool hang_up_seen = (p.revents & POLLHUP) != 0;
        if (!read || !(p.revents & (POLLIN | POLLHUP))) {
            look.hung_up = hang_up_seen && is_terminal;
            look.ended = look.hung_up || (p.revents & (POLLERR | POLLNVAL)) != 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<size_t>(n));
            look.came = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        // End of input, or a failure: the terminal is gone when it hangs up or reads fail with EIO.
        look.hung_up = is_terminal && ((n == 0 && hang_up_seen) || (n < 0 && errno == EIO));
        look.ended = look.hung_up || n < 0 || !is_terminal;
        break;
    }
    return look;
}

}  // namespace frontend
