#pragma once

namespace frontend {

struct TerminalSize {
    int columns = 80, rows = 24;
    bool operator==(const TerminalSize&) const = default;
};

// The size to draw for. A terminal that reports 0 (serial consoles do) does not know it, nor does
// one that cannot be asked (reported as 0 here): then $COLUMNS and $LINES tell, when set to a
// size a terminal can have (1..65535), and otherwise it is 80x24. Columns and rows each on their
// own.
TerminalSize choose_terminal_size(int reported_columns, int reported_rows, const char* columns_variable,
                                  const char* lines_variable);

// The terminal on `fd` (-1: none) and the environment, as above.
TerminalSize terminal_size(int fd);

}  // namespace frontend
