#pragma once

namespace frontend {

// Whether this run is in the foreground of the terminal on `fd`, so that its keys and its screen
// are the run's: its process group is the terminal's, or the terminal has no foreground for it
// (it is not the run's controlling terminal, as under setsid, or there is none, -1). Safe in a
// signal handler.
bool in_terminal_foreground(int fd);

// Whether the terminal on `fd` is the run's own terminal with the run in its foreground: nothing
// else reads it meanwhile (its shell waits), and what it answers to the run's questions comes to
// the run alone. A terminal the run draws on from elsewhere (`nimbrel > /dev/pts/3`) has a shell
// of its own reading it.
bool terminal_read_by_the_run_alone(int fd);

// Whether a front end that holds the terminal on `fd` (or is to hold it once the run is in front)
// takes it now: once the run is in the foreground, when it is not held (a stop from outside gave
// it back, or the run began in the background) or the process has been continued since the last
// look (after SIGSTOP, which cannot be caught, the shell has put its own modes on it). Continued
// in the background after such a stop, the terminal is the shell's: the screen is given back here,
// and the shell's modes are left to it.
bool terminal_to_take(int fd);

}  // namespace frontend
