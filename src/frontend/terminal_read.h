#pragma once
#include <termios.h>

#include <string>

namespace frontend {

// The modes in which a terminal hands over every byte as it comes, unseen: no line editing, no
// echo, no signals from Ctrl-C or Ctrl-Z (they are keys here), no flow control, Enter as CR.
// Output is left as it is.
termios keys_as_typed(termios modes);

// What one look at an input found.
struct InputLook {
    bool came = false;     // bytes were added to the pending ones
    bool ended = false;    // nothing more will come from it: its end, a failure, a hang-up
    bool hung_up = false;  // the terminal has gone away, with or without a SIGHUP for this run
};

// Adds to `pending` what waits on `fd`, waiting up to `timeout_ms` for the first of it. Without
// `read`, it only looks, for a hang-up: a run in the background must leave the keys to the shell,
// yet end when the terminal goes away. End of input on a terminal is a hang-up only where the
// terminal says so; on a file or a pipe it is the end.
InputLook look_at_input(int fd, bool is_terminal, int timeout_ms, bool read, std::string& pending);

}  // namespace frontend
