#pragma once
#include <memory>

#include "platform/host/presenter.h"

namespace frontend {

// Shows nothing. When standard input is not a terminal, its bytes are the keyboard.
std::unique_ptr<host::Presenter> make_none_presenter();

}  // namespace frontend
