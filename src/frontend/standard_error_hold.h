#pragma once

namespace frontend {

// What is written to standard error while the terminal holds the screen would land on the
// picture and be wiped with it. When standard error is that terminal, it is kept in memory
// instead, and written out, all of it and in order, once the terminal is given back.

// Holds standard error when it is the terminal `tty_fd` is; does nothing otherwise, or when it is
// held already.
void standard_error_hold(int tty_fd);
// Puts standard error back and writes out what was kept. Async-signal-safe; does nothing when
// standard error is not held.
void standard_error_release();

}  // namespace frontend
