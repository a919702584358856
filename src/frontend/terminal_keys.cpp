#include "frontend/terminal_keys.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "frontend/terminal_foreground.h"
#include "frontend/terminal_read.h"
#include "frontend/terminal_restore.h"
#include "platform/host/job_control.h"
#include "platform/host/termination.h"

namespace frontend {

TerminalKeys::TerminalKeys(int fd) : fd_(fd), terminal_(::isatty(fd) != 0) {
    if (terminal_ && in_terminal_foreground(fd_)) take();
}

void TerminalKeys::take() {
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
    // Stops are held until the keys are read: one between the look and the read, continued in
    // the background, would have the run read from there, and the terminal stop it again.
    host::StopsHeld held;
    // Taken again once the run is in the foreground after a stop from outside, as the keys are
    // first taken by a run started in the background; until then they are the shell's.
    if (terminal_to_take(fd_)) take();
    // Looked at even while the keys are the shell's, so that a terminal closed under a run in the
    // background ends it too; read only while they are the run's.
    const InputLook look = look_at_input(fd_, true, 0, taken(), pending_);
    closed_ = look.ended;
    // The terminal is gone, whether or not a SIGHUP says so (it does not where hang-ups are
    // ignored): the run ends as a hang-up, as it does when the terminal shows the picture.
    if (look.hung_up) host::termination_request(SIGHUP);
    events_.clear();
    decode_terminal_events(pending_, look.came, events_);
    for (const TerminalEvent& event : events_) {
        if (event.kind == TerminalEvent::Kind::key) dos_key_push(event.key);
    }
}

}  // namespace frontend
