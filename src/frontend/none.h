#pragma once
#include <memory>

#include "platform/host/presenter.h"

namespace frontend {

// Shows nothing. The keyboard is standard input: the keys typed on it when it is a terminal
// (which this run then has in the foreground), else its bytes as they are.
std::unique_ptr<host::Presenter> make_none_presenter();

}  // namespace frontend
