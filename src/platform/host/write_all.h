#pragma once
#include <cstddef>
#include <string_view>

namespace host {

// Writes all of `bytes` to `fd`: again after an interruption, and, when the descriptor is
// non-blocking and full, once it has room. Gives up only when the descriptor fails (the terminal
// or the reader is gone), since then nothing more can reach it, or, once the run is asked to
// end, after a second without room (a reader that stopped reading): false then, with errno
// saying why. Safe in a signal handler.
bool write_all(int fd, std::string_view bytes);

}  // namespace host
