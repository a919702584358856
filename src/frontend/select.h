#pragma once
#include <memory>

#include "platform/host/config.h"
#include "platform/host/presenter.h"

namespace frontend {

// The presenter that NIMBREL_DISPLAY (and, for `auto`, the session) asks for.
std::unique_ptr<host::Presenter> make_presenter(const host::Config& config);

}  // namespace frontend
