#include "frontend/window/window_system.h"

#include <cerrno>
#include <cstdlib>

#include "frontend/window/display_loss.h"

namespace frontend {
namespace {

// Asks for an X window's changes of size and place on SDL's own connection, besides what that
// connection already takes from the window.
void hear_of_changes(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask);
}

}  // namespace

bool window_shows(Uint32 flags) { return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0; }

std::optional<SDL_SysWMinfo> window_system_info(SDL_Window* window, SDL_SYSWM_TYPE system) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != system) return std::nullopt;
    return info;
}

unsigned long daemon_window_id(const char* text) {
    char* end = nullptr;
    errno = 0;
    unsigned long long id = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || id > 0x1FFFFFFFu) return 0;
    return static_cast<unsigned long>(id);
}

bool window_manager_runs() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    XWindowAttributes root;
    const bool runs = !XGetWindowAttributes(display, DefaultRootWindow(display), &root) ||
                      (root.all_event_masks & SubstructureRedirectMask) != 0;
    XCloseDisplay(display);
    return runs;
}

void end_run_when_picture_window_lost(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    if (!x) return;
    const SDL_SysWMinfo& info = *x;
    XSync(info.info.x11.display, False);
    end_run_when_picture_x_window_lost(info.info.x11.window, "nimbrel: the window was destroyed\n");
}

void follow_daemon_window(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    if (x) hear_of_changes(x->info.x11.display, x->info.x11.window);
}

Window follow_screen(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    XWindowAttributes attributes;
    if (!x || !XGetWindowAttributes(x->info.x11.display, x->info.x11.window, &attributes)) return 0;
    hear_of_changes(x->info.x11.display, attributes.root);
    return attributes.root;
}

void withdraw_at_once(const std::vector<SDL_Window*>& windows) {
    Display* connection = nullptr;
    for (SDL_Window* window : windows) {
        std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
        XWindowAttributes attributes;
        if (!x || !XGetWindowAttributes(x->info.x11.display, x->info.x11.window, &attributes)) continue;
        connection = x->info.x11.display;
        XWithdrawWindow(connection, x->info.x11.window, XScreenNumberOfScreen(attributes.screen));
    }
    if (connection) XSync(connection, False);
}

std::optional<SDL_Rect> display_bounds_now(SDL_Window* window, Window root) {
    if (SDL_GetNumVideoDisplays() > 1) {
        SDL_Point corner{0, 0};
        SDL_GetWindowPosition(window, &corner.x, &corner.y);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display_at(corner), &bounds) != 0) return std::nullopt;
        return bounds;
    }
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    XWindowAttributes screen;
    if (!x || !XGetWindowAttributes(x->info.x11.display, root, &screen)) return std::nullopt;
    return SDL_Rect{0, 0, screen.width, screen.height};
}

std::optional<PointerPlace> pointer_as_x_has_it(SDL_Window* window, const std::vector<Cover>& covers) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    if (!x) return std::nullopt;
    Window root = 0, child = 0;
    PointerPlace at{};
    unsigned int buttons = 0;
    if (!XQueryPointer(x->info.x11.display, x->info.x11.window, &root, &child, &at.on_screen.x, &at.on_screen.y,
                       &at.in_window.x, &at.in_window.y, &buttons)) {
        return std::nullopt;  // on another screen of the display
    }
    at.window = window;
    for (const Cover& cover : covers) {
        SDL_Rect area;
        SDL_GetWindowPosition(cover.window, &area.x, &area.y);
        SDL_GetWindowSize(cover.window, &area.w, &area.h);
        if (!SDL_PointInRect(&at.on_screen, &area)) continue;
        at.window = cover.window;
        at.in_window = {at.on_screen.x - area.x, at.on_screen.y - area.y};
    }
    return at;
}

}  // namespace frontend
