/*
 * Reaches past SDL to Xlib for what SDL does not offer. Most functions take an SDL window, get its
 * X display and window id from window_system_info and make their calls on SDL's own connection; a
 * window of another system gets no X call. window_manager needs no SDL window, as it opens and
 * closes a connection of its own. The root window that follow_screen returns is what
 * display_bounds_now measures when there is a single display.
 */
#include "frontend/window/window_system.h"

#include <X11/Xatom.h>

#include <algorithm>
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
    // XSelectInput replaces this connection's whole mask for the window, so the present mask is
    // merged in; otherwise SDL would stop getting the events it had chosen.
    XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask);
}

// Whether the window manager says it supports `what` (_NET_SUPPORTED on the root window).
bool supports(Display* display, Window root, const char* what) {
    const Atom wanted = XInternAtom(display, what, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4096 atoms are looked through. A root window
    // without the property still gives Success, but with type None, which the check below turns
    // into false.
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                           &type, &format, &count, &left, &data) != Success) {
        return false;
    }
    bool found = false;
    if (data && type == XA_ATOM && format == 32) {
        // Xlib hands over format 32 items as an array of longs, even where a long has 64 bits,
        // which is the size of Atom.
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool window_shows(Uint32 flags) { return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0; }

std::optional<SDL_SysWMinfo> window_system_info(SDL_Window* window, SDL_SYSWM_TYPE system) {
    SDL_SysWMinfo info;
    // SDL reads the version before it fills in the rest, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != system) return std::nullopt;
    return info;
}

unsigned long daemon_window_id(const char* text) {
    char* end = nullptr;
    errno = 0;
    unsigned long long id = std::strtoull(text, &end, 0);
    // Base 0 takes decimal and 0x forms: "0x1e00007" gives 31457287. Empty text, trailing
    // characters as in "12ab", and overflow give 0; "-1" wraps round to a huge value and fails the
    // limit.
    if (errno != 0 || end == text || *end != '\0' || id > 0x1FFFFFFFu) return 0;
    return static_cast<unsigned long>(id);
}

WindowManager window_manager() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return WindowManager::fullscreen;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    WindowManager manager = WindowManager::fullscreen;
    // X lets only one client at a time select SubstructureRedirectMask on a window, so finding it
    // among all clients' masks on the root means a window manager runs. A failed query counts as
    // redirected and leaves the decision to the _NET_SUPPORTED check.
    const bool redirected = !XGetWindowAttributes(display, root, &attributes) ||
                            (attributes.all_event_masks & SubstructureRedirectMask) != 0;
    if (!redirected) {
        manager = WindowManager::none;
    } else if (!supports(display, root, "_NET_WM_STATE_FULLSCREEN")) {
        manager = WindowManager::frames_only;
    }
    XCloseDisplay(display);
    return manager;
}

void end_run_when_picture_window_lost(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    if (!x) return;
    const SDL_SysWMinfo& info = *x;
    // Waits until the server has handled the earlier requests and their errors have come in; False
    // keeps the queued events for SDL.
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

void take_keys(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    XWindowAttributes attributes;
    // The keys cannot go to a window that is not viewable (X calls that an error).
    if (!x || !XGetWindowAttributes(x->info.x11.display, x->info.x11.window, &attributes) ||
        attributes.map_state != IsViewable) {
        return;
    }
    XSetInputFocus(x->info.x11.display, x->info.x11.window, RevertToPointerRoot, CurrentTime);
    // The focus request may otherwise sit in Xlib's output buffer until something else sends it.
    XFlush(x->info.x11.display);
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
    // One round trip after the loop covers all the withdrawals; it is skipped when no X window was
    // found.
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
    // The loop does not stop at a match, so of overlapping covers the last in the list wins. With
    // the pointer at (700, 50) and a cover at (640, 0), in_window becomes (60, 50).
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
