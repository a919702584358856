#pragma once
#include <memory>
#include <string>

#include "platform/host/presenter.h"

namespace frontend {

enum class WindowKind { fullscreen, window };

// A window showing the displayed page (or, when XSCREENSAVER_WINDOW names one, that X window).
// Null, with the reason in `problem`, when none can be opened.
std::unique_ptr<host::Presenter> make_window_presenter(WindowKind kind, std::string& problem);

}  // namespace frontend

// The window module's one entry point, found by this name once the module is loaded: what
// make_window_presenter makes, handed over as a plain pointer that the caller then owns.
extern "C" host::Presenter* nimbrel_open_window(frontend::WindowKind kind, std::string* problem);

// What the module was built against (a digest of the declarations it shares with the program):
// the program opens a window with it only when that is its own.
extern "C" const char* nimbrel_window_interface();
