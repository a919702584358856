#pragma once
#include <memory>
#include <string>

#include "platform/host/presenter.h"

namespace frontend {

// Passes everything on to `shown` (which may be null: nothing else is shown) and writes every
// page shown into `folder` as frame-000000.png, frame-000001.png, ... The folder is made when
// missing. When a frame cannot be written, that is said once on standard error and capturing
// stops; the run goes on.
std::unique_ptr<host::Presenter> make_capture_presenter(std::unique_ptr<host::Presenter> shown,
                                                        const std::string& folder);

}  // namespace frontend
