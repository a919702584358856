#include "frontend/terminal_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

TerminalKeys::TerminalKeys(int fd) : fd_(fd), terminal_(::isatty(fd) != 0) {
    if (terminal_) take_if_in_front();
}

// A terminal that is not the controlling one of this run (started under setsid) has no
// foreground to be in: its keys are the run's.
bool TerminalKeys::in_front() const {
    const pid_t group = ::tcgetpgrp(fd_);
    return group < 0 || group == ::getpgrp();
}

void TerminalKeys::take_if_in_front() {
    if (!in_front()) return;
    host::StopsHeld held;
    // The modes to give back are those found the first time: later the terminal may be in the
    // keys' own modes, or in the shell's after a stop.
    if (!saved_known_ && ::tcgetattr(fd_, &saved_) != 0) return;
    saved_known_ = true;
    // Nothing to write back: only the modes.
    terminal_restore_arm(STDOUT_FILENO, "", fd_, &saved_);
    host::termination_set_emergency_restore(&terminal_restore);
    const termios keys = keys_as_typed(saved_);
    if (::tcsetattr(fd_, TCSANOW, &keys) == 0) return;
    terminal_restore();
    host::termination_set_emergency_restore(nullptr);
}

TerminalKeys::~TerminalKeys() {
    if (!saved_known_) return;
    terminal_restore();
    host::termination_set_emergency_restore(nullptr);
}

bool TerminalKeys::taken() const { return saved_known_ && terminal_restore_armed(); }

void TerminalKeys::pump() {
    if (!terminal_ || closed_) return;
    // A stop from outside gave the modes back; after one that cannot be caught (SIGSTOP) the shell
    // has put its own back. Either way the keys are taken again once the run is in the
    // foreground, as they are first taken by a run started in the background; until then they
    // are the shell's.
    const bool continued = host::job_control_continued();
    // Stopped by a signal that cannot be caught, then continued in the background: the shell has
    // the keys and has put its own modes on the terminal. They are left to it (read from the
    // background, the terminal would stop the run again, and take the user's typing with it).
    if (continued && terminal_restore_armed() && !in_front()) terminal_restore_leaving_modes();
    if (continued || !terminal_restore_armed()) take_if_in_front();
    // Looked at even while the keys are the shell's, so that a terminal closed under a run in the
    // background ends it too; read only while they are the run's.
    const bool reading = taken();
    bool came = false;
    pollfd input{fd_, static_cast<short>(reading ? POLLIN : 0), 0};
    if (::poll(&input, 1, 0) > 0) {
        char bytes[256];
        const ssize_t count = (reading && (input.revents & POLLIN)) ? ::read(fd_, bytes, sizeof bytes) : 0;
        if (count > 0) {
            pending_.append(bytes, static_cast<size_t>(count));
            came = true;
        }
        const bool hung_up = (input.revents & POLLHUP) || (count < 0 && errno == EIO);
        if (hung_up || (input.revents & (POLLERR | POLLNVAL)) || (count < 0 && errno != EINTR && errno != EAGAIN))
            closed_ = true;
        // The terminal is gone, whether or not a SIGHUP says so (it does not where hang-ups are
        // ignored): the run ends as a hang-up, as it does when the terminal shows the picture.
        if (hung_up) host::termination_request(SIGHUP);
    }
    events_.clear();
    decode_terminal_events(pending_, came, events_);
    for (const TerminalEvent& event : events_) {
        if (event.kind == TerminalEvent::Kind::key) dos_key_push(event.key);
    }
}

}  // namespace frontend
