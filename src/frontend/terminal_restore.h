#pragma once
#include <termios.h>

#include <string_view>

namespace frontend {

// Asked last, when the terminal is given back: its answer comes after those of every question
// asked before, and is told from theirs by its kind, whatever a stop dropped of them meanwhile.
inline constexpr std::string_view status_query = "\x1b[5n";

// The terminal as it was before the run, given back in one step. The bytes and the saved modes
// are kept from the moment the terminal is taken over, so that the step itself is one write, one
// tcsetattr and the release of standard error: fit to be called from a signal handler, and
// harmless when called again.

// Keeps what terminal_restore() will write to `out_fd` (at most 255 bytes) and, when `modes` is
// not null, the modes it will put back on the terminal `tty_fd`. A terminal the run only draws on
// from elsewhere, `drawn_fd`, gets the flow control of `drawn_modes` back too, the rest of its
// modes as they are then: always, and its input, which its own shell reads, left alone. Called
// again while armed, it changes them with no moment in which nothing or a part is armed.
void terminal_restore_arm(int out_fd, std::string_view bytes, int tty_fd, const termios* modes, int drawn_fd = -1,
                          const termios* drawn_modes = nullptr);
// Questions asked of the terminal may still be on their way, their answers to come on `in_fd`
// (-1: none are). terminal_restore then asks once more after its bytes and reads, half a second
// at most, until that answer has come, so that no late answer is left for the shell.
void terminal_restore_await_answers(int in_fd);
// Writes the bytes, drops input still waiting (so none of it reaches the shell), puts the modes
// back, then writes out what standard error held meanwhile (standard_error_hold.h). Only the
// first call after terminal_restore_arm does anything (and a call from a signal handler that
// interrupts it, which does the whole of it again).
void terminal_restore();
// The same but for the modes and the input waiting, which are left as they are: for a terminal
// whose shell has already put its own modes on it (after a stop that cannot be caught, SIGSTOP,
// the shell takes the terminal back as it finds it), where the saved ones would undo the shell's.
void terminal_restore_leaving_modes();
// Whether the terminal is armed and not yet given back: after a stop from outside, false until
// it is armed again.
bool terminal_restore_armed();

}  // namespace frontend
