#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/select.h"
#include "frontend/none.h"
#include "frontend/png_capture.h"
#include "frontend/terminal.h"
#include "frontend/window_module.h"
#include "platform/host/termination.h"

namespace frontend {
namespace {

bool in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool graphical_session() {
    return in_environment("DISPLAY") || in_environment("WAYLAND_DISPLAY") || in_environment("XSCREENSAVER_WINDOW");
}

// A terminal that says it understands no control sequences would show them as text.
bool terminal_can_draw() {
    const char* term = std::getenv("TERM");
    return ::isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
}

// Where no window can be had, the star field goes where `auto` would have put it next.
std::unique_ptr<host::Presenter> without_window() {
    if (terminal_can_draw()) return make_terminal_presenter();
    return make_none_presenter();
}

// The screensaver daemon's window is the one place a hack is to draw: where it cannot be drawn
// in (no display to reach it on, no window module), the run ends at once as when that window is
// taken away under it, rather than drawing in a terminal or nowhere the daemon's user cannot see.
std::unique_ptr<host::Presenter> daemon_window_unreachable(const std::string& problem) {
    std::fprintf(stderr, "nimbrel: XSCREENSAVER_WINDOW cannot be drawn in (%s)\n", problem.c_str());
    host::termination_request(SIGHUP);
    return make_none_presenter();
}

std::unique_ptr<host::Presenter> shown(const host::Config& config) {
    host::DisplayKind kind = config.display;
    if (kind == host::DisplayKind::automatic) {
        if (in_environment("XSCREENSAVER_WINDOW") || (window_built() && graphical_session())) {
            kind = host::DisplayKind::fullscreen;
        } else {
            return without_window();
        }
    }
    switch (kind) {
        case host::DisplayKind::terminal: return make_terminal_presenter();
        case host::DisplayKind::none: return make_none_presenter();
        default: break;
    }
    std::string problem;
    std::unique_ptr<host::Presenter> window = open_window(kind == host::DisplayKind::fullscreen, problem);
    if (window) return window;
    if (in_environment("XSCREENSAVER_WINDOW")) return daemon_window_unreachable(problem);
    bool terminal = terminal_can_draw();
    std::fprintf(stderr, "nimbrel: no window can be opened (%s); %s\n", problem.c_str(),
                 terminal ? "showing the star field in the terminal" : "showing nothing");
    return without_window();
}

}  // namespace

std::unique_ptr<host::Presenter> make_presenter(const host::Config& config) {
    std::unique_ptr<host::Presenter> presenter = shown(config);
    if (!config.capture_dir.empty()) presenter = make_capture_presenter(std::move(presenter), config.capture_dir);
    return presenter;
}

}  // namespace frontend
