#include "frontend/terminal_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "frontend/terminal_restore.h"
#include "platform/host/job_control.h"
#include "platform/host/termination.h"

namespace frontend {

termios keys_as_typed(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

TerminalKeys::TerminalKeys(int fd) : fd_(fd) {
    if (!::isatty(fd_) || ::tcgetpgrp(fd_) != ::getpgrp() || ::tcgetattr(fd_, &saved_) != 0) return;
    taken_ = hold_keys();
}

bool TerminalKeys::hold_keys() {
    host::StopsHeld held;
    // Nothing to write back: only the modes.
    terminal_restore_arm(STDOUT_FILENO, "", fd_, &saved_);
    host::termination_set_emergency_restore(&terminal_restore);
    const termios keys = keys_as_typed(saved_);
    if (::tcsetattr(fd_, TCSANOW, &keys) == 0) return true;
    terminal_restore();
    host::termination_set_emergency_restore(nullptr);
    return false;
}

TerminalKeys::~TerminalKeys() {
    if (!taken_) return;
    terminal_restore();
    host::termination_set_emergency_restore(nullptr);
}

void TerminalKeys::pump() {
    if (!taken_ || closed_) return;
    // A stop from outside gave the modes back; the keys are taken again once the run is in the
    // foreground again, and until then they are the shell's.
    if (!terminal_restore_armed() && (::tcgetpgrp(fd_) != ::getpgrp() || !hold_keys())) return;
    bool came = false;
    pollfd input{fd_, POLLIN, 0};
    if (::poll(&input, 1, 0) > 0) {
        char bytes[256];
        const ssize_t count = (input.revents & POLLIN) ? ::read(fd_, bytes, sizeof bytes) : 0;
        if (count > 0) {
            pending_.append(bytes, static_cast<size_t>(count));
            came = true;
        }
        if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) || (count < 0 && errno != EINTR && errno != EAGAIN))
            closed_ = true;
    }
    events_.clear();
    decode_terminal_events(pending_, came, events_);
    for (const TerminalEvent& event : events_) {
        if (event.kind == TerminalEvent::Kind::key) dos_key_push(event.key);
    }
}

}  // namespace frontend
