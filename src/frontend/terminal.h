#pragma once
#include <memory>

#include "platform/host/presenter.h"

namespace frontend {

// The terminal on standard output is the text screen, and shows the displayed page in
// half-block characters; the keyboard and the mouse come from the terminal.
std::unique_ptr<host::Presenter> make_terminal_presenter();

}  // namespace frontend
