#include "frontend/frontend.h"

namespace frontend {

std::unique_ptr<host::Presenter> make_presenter(const host::Config&) { return nullptr; }

}  // namespace frontend
