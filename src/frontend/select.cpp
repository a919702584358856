#include "frontend/frontend.h"
#include "frontend/none.h"

namespace frontend {

std::unique_ptr<host::Presenter> make_presenter(const host::Config&) { return make_none_presenter(); }

}  // namespace frontend
