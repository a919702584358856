#pragma once

namespace frontend {

// The terminal whose size, modes, keys and mouse the picture goes with: the one it is drawn on,
// standard output's (`nimbrel > /dev/pts/3` is for whoever sits at that terminal), else
// standard input's. -1: none.
int terminal_fd();

// Where the keys come from: the terminal, also when the only way to it is open for writing alone
// (`nimbrel </dev/null >/dev/tty`), opened again for reading; standard input when there is no
// terminal. -1: nowhere.
int input_fd(int tty_fd);

// The terminal whose keys end the run and whose modes it changes: the picture's, but for one drawn
// on from elsewhere (`nimbrel > /dev/pts/3`, whose own shell reads its keys and would take mouse
// reports and the answers to questions for typing), where it is the run's own, at which whoever
// started the run sits. A run with no terminal of its own takes the keys of the picture's.
int keys_terminal_fd(int tty_fd);

}  // namespace frontend
