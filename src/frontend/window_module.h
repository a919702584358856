#pragma once
#include <memory>
#include <string>

#include "platform/host/presenter.h"

namespace frontend {

// Whether this build has a window at all.
bool window_built();

// A window presenter from the window module, loaded now if it is not yet. Null, with the
// reason in `problem`, when the module cannot be loaded or no window can be opened.
std::unique_ptr<host::Presenter> open_window(bool fullscreen, std::string& problem);

}  // namespace frontend
