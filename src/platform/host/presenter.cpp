/*
 * Holds the presenter in use and makes the front end at most once, when presenter_open is called
 * after a maker was set.
 */
#include "platform/host/presenter.h"

#include <utility>

namespace host {
namespace {
Presenter nothing_shown;
Presenter* current = &nothing_shown;

std::function<std::unique_ptr<Presenter>()> maker;
std::unique_ptr<Presenter> made;
}  // namespace

Presenter& presenter() { return *current; }
void set_presenter(Presenter* p) { current = p ? p : &nothing_shown; }

void set_presenter_maker(std::function<std::unique_ptr<Presenter>()> make) { maker = std::move(make); }

void presenter_open() {
    if (made || !maker) return;
    made = maker();
    set_presenter(made.get());
}

bool presenter_opened() { return made != nullptr; }

void presenter_close() {
    // Switches to the do-nothing presenter before destroying the made one, so presenter() never
    // returns a dead object.
    set_presenter(nullptr);
    made.reset();
    maker = nullptr;
}

}  // namespace host
