#include "platform/host/presenter.h"

namespace host {
namespace {
Presenter nothing_shown;
Presenter* current = &nothing_shown;
}  // namespace

Presenter& presenter() { return *current; }
void set_presenter(Presenter* p) { current = p ? p : &nothing_shown; }

}  // namespace host
