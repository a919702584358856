#pragma once
#include <memory>

#include "platform/host/presenter.h"

namespace frontend {

// The terminal is the text screen and shows the displayed page: standard output's terminal, else
// standard input's. Drawn in half-block characters, or one colour a cell (coloured spaces, and
// full blocks on a Linux console whose font has no half blocks) where the half blocks cannot be
// shown; the keyboard and the mouse come from that same terminal.
std::unique_ptr<host::Presenter> make_terminal_presenter();

}  // namespace frontend
