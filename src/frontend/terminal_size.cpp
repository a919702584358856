#include "frontend/terminal_size.h"

#include <sys/ioctl.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace frontend {
namespace {

// The most a terminal can report.
constexpr int largest = 65535;

// The variable's value when it is a size a terminal can have, else `otherwise`.
int size_from(const char* variable, int otherwise) {
    if (!variable) return otherwise;
    const char* end = variable + std::strlen(variable);
    int value = 0;
    auto [stop, error] = std::from_chars(variable, end, value);
    if (error != std::errc() || stop != end || value < 1 || value > largest) return otherwise;
    return value;
}

}  // namespace

TerminalSize choose_terminal_size(int reported_columns, int reported_rows, const char* columns_variable,
                                  const char* lines_variable) {
    const TerminalSize fallback;
    return {reported_columns > 0 ? reported_columns : size_from(columns_variable, fallback.columns),
            reported_rows > 0 ? reported_rows : size_from(lines_variable, fallback.rows)};
}

TerminalSize terminal_size(int fd) {
    winsize size{};
    const bool asked = fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &size) == 0;
    const int columns = asked ? size.ws_col : 0, rows = asked ? size.ws_row : 0;
    // Asked every frame: the environment is read only where the terminal does not know.
    if (columns > 0 && rows > 0) return {columns, rows};
    return choose_terminal_size(columns, rows, std::getenv("COLUMNS"), std::getenv("LINES"));
}

}  // namespace frontend
