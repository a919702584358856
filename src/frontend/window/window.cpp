#include "frontend/window/window.h"

#include "frontend/window/display_loss.h"
#include "frontend/window/wayland_seat.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#ifdef NIMBREL_HAVE_WAYLAND
#include <wayland-client.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <filesystem>
#include <optional>
#include <vector>

#include "frontend/dos_key.h"
#include "frontend/picture_fit.h"
#include "frontend/scale_picture.h"
#include "frontend/shown_palette.h"
#include "frontend/window/window_keys.h"
#include "platform/host/input.h"
#include "platform/host/screen.h"
#include "window_interface.h"  // generated: the digest of the headers both sides share

namespace frontend {
namespace {

// Whether OpenGL can be had from hardware; without it OpenGL is drawn by the processor.
bool graphics_device_present() {
    std::error_code ignored;
    return std::filesystem::exists("/dev/dri", ignored) || std::filesystem::exists("/dev/nvidiactl", ignored);
}

bool set(const char* value) { return value && *value; }

// SDL's drivers that draw into memory only. A window there shows nothing, and as it gets no input
// either, a run in it could be neither seen nor ended but by a signal: it is no window at all,
// even when the environment asks SDL for it (a headless setup's SDL_VIDEODRIVER=dummy).
bool shows_anything(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

// Whether SDL may go to the Wayland display as it starts: there is one, and the video driver SDL is
// asked for (by the environment, or by the run itself for the daemon's window) does not leave it
// out. A connection the compositor handed over ready-made (WAYLAND_SOCKET) is not looked at: it
// serves one client only, and that is SDL.
bool sdl_may_go_to_wayland() {
    if (!set(std::getenv("WAYLAND_DISPLAY")) || set(std::getenv("WAYLAND_SOCKET"))) return false;
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !set(driver) || strcasestr(driver, "wayland") != nullptr;
}

// The display that holds the point, or the first one.
int display_at(SDL_Point point) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) return d;
    }
    return 0;
}

// The display under the pointer, where a fullscreen window goes.
int pointer_display() {
    SDL_Point pointer{0, 0};
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    return display_at(pointer);
}

// A plain window: the largest whole multiple of 640x400 that leaves a margin on the display.
SDL_Point window_size(int display) {
    SDL_Rect usable{0, 0, host::screen_width, host::screen_height};
    SDL_GetDisplayUsableBounds(display, &usable);
    int scale = std::max(1, std::min(usable.w * 9 / 10 / host::screen_width, usable.h * 9 / 10 / host::screen_height));
    return {host::screen_width * scale, host::screen_height * scale};
}

// The daemon's window as XSCREENSAVER_WINDOW names it, in decimal or in hexadecimal after 0x; 0
// when the value is not an X window's id (those have their top three bits clear).
unsigned long daemon_window_id(const char* text) {
    char* end = nullptr;
    errno = 0;
    unsigned long long id = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || id > 0x1FFFFFFFu) return 0;
    return static_cast<unsigned long>(id);
}

// Whether the X display has a window manager: the one client that may redirect what others do to
// the root window's children. Asked on a connection of its own: SDL shows its own only through a
// window, and the window is to be made according to the answer.
bool window_manager_runs() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return true;
    XWindowAttributes root;
    const bool runs = !XGetWindowAttributes(display, DefaultRootWindow(display), &root) ||
                      (root.all_event_masks & SubstructureRedirectMask) != 0;
    XCloseDisplay(display);
    return runs;
}

// Whether a window with these flags can be seen at all: one that is hidden (unmapped, as a window
// manager leaves a window that is iconified or on another desktop) or minimised shows nothing, and
// drawing into it would cost as much as while it shows.
bool window_shows(Uint32 flags) { return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0; }

// What the window is to the window system it lives on, when that is `system`.
std::optional<SDL_SysWMinfo> window_system_info(SDL_Window* window, SDL_SYSWM_TYPE system) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != system) return std::nullopt;
    return info;
}

// From here on the window's loss ends the run. What its making provoked is taken in first, so it
// is reported as the message given before.
void end_run_when_lost(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    if (!x) return;
    const SDL_SysWMinfo& info = *x;
    XSync(info.info.x11.display, False);
    end_run_when_window_lost(info.info.x11.window, "nimbrel: the window was destroyed\n");
}

// Asks for an X window's changes of size and place on SDL's own connection, besides what that
// connection already takes from the window.
void hear_of_changes(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask);
}

// SDL asks X for no news of a window it did not make, so the daemon's window resized under the run
// (the monitors changing while the screen is blanked) would keep the picture at its old size in
// its top-left corner. Asked for on SDL's own connection, its changes reach SDL as those of a
// window of its own.
void follow_daemon_window(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    if (x) hear_of_changes(x->info.x11.display, x->info.x11.window);
}

// Without a window manager nothing makes the window fullscreen again when the screen changes its
// size under the run (the monitor coming back at another resolution, or another monitor added), and
// SDL asks for no news of the root window: the run asks for its changes itself, to follow them.
// The root window whose changes are to come, or 0 where there is none.
Window follow_screen(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> x = window_system_info(window, SDL_SYSWM_X11);
    XWindowAttributes attributes;
    if (!x || !XGetWindowAttributes(x->info.x11.display, x->info.x11.window, &attributes)) return 0;
    hear_of_changes(x->info.x11.display, attributes.root);
    return attributes.root;
}

// The bounds, as they are now, of the display that a fullscreen window on a screen without a
// window manager covers: the one at its top-left corner (its middle may lie on a monitor just
// added beside it, while it still covers the whole screen). SDL on X reads a display's bounds once,
// as it starts, and learns only of monitors that come and go: on a screen of one monitor the screen
// itself, as X has it now, is the display.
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

// A black window over a display the picture is not on.
struct Cover {
    SDL_Window* window;
    SDL_Renderer* renderer;  // where the window system gives the window no pixels of its own
};

class WindowPresenter : public host::Presenter {
public:
    ~WindowPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        for (const Cover& cover : covers_) {
            if (cover.renderer) SDL_DestroyRenderer(cover.renderer);
            SDL_DestroyWindow(cover.window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    // The window, or the reason there is none.
    bool open(WindowKind kind, std::string& problem) {
        const char* daemon_window = std::getenv("XSCREENSAVER_WINDOW");
        screensaver_hack_ = daemon_window && *daemon_window;
        // The screensaver daemon ends a hack with SIGTERM and expects it gone at once; elsewhere too
        // a window leaves nothing behind to tidy up, so SDL keeps out of the signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // A fullscreen window has no frame to draw: on Wayland SDL then leaves out the library that
        // would draw it, which takes fonts in at the start and, its compositor gone, spins for
        // ever instead of letting the loss be seen.
        if (kind == WindowKind::fullscreen) SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
        // SDL keeps the screen awake by default, as a game would: it holds off the X screen saver
        // and power saving and asks the desktop not to lock. A screensaver left running must let
        // the monitor power down and the session lock all the same, and the daemon's own timers
        // run on under its hack.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (screensaver_hack_) {
            // The daemon's window is an X window, whatever driver the session asks SDL for.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
            // And it is drawn in as it is, whatever renderer the environment asks for: to draw
            // through OpenGL SDL makes a window it is handed anew, and it takes the daemon's,
            // which asks to be fullscreen, for one that owns the display: it switches the monitor
            // to another mode, which nothing puts back, and drops the window's size hints.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
            SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        }
        // Without a graphics device (and in the daemon's window) the picture is scaled here
        // straight into the window's shared memory; SDL's own software scaling costs several times
        // as much, and OpenGL drawn by the processor more still.
        const char* renderer_asked = std::getenv("SDL_RENDER_DRIVER");
        const bool graphics_device = graphics_device_present();
        paint_surface_ = screensaver_hack_ || (!graphics_device && !set(renderer_asked));
        // Where OpenGL is drawn by the processor all the same (on Wayland, which gives SDL no
        // pixels of the window's own, or a renderer asked for), Mesa's llvmpipe starts a thread for
        // every core and wakes them all for each frame: for a picture this small one thread does
        // the same work for half the processor time. Unless the environment says otherwise.
        if (!graphics_device) setenv("LP_NUM_THREADS", "1", 0);
        if (paint_surface_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // An X display alone is the one to use: SDL would otherwise go on to Wayland, whose library
        // complains on standard error, and then to drawing into memory.
        const char* x_display = std::getenv("DISPLAY");
        if (set(x_display) && !set(std::getenv("WAYLAND_DISPLAY")) && !set(std::getenv("SDL_VIDEODRIVER"))) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        }
        // SDL takes a Wayland display's keyboard and pointer for granted and crashes as it starts
        // on one with no seat; nothing there could end the run from the keyboard or the pointer
        // anyway.
        const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
        if (sdl_may_go_to_wayland() && wayland_display_without_seat(wayland_display)) {
            problem = std::string("the Wayland display ") + wayland_display + " has no seat, no keyboard or pointer";
            return false;
        }
        // Before SDL's start, which opens the X connection and makes its first round trips on it: a
        // server lost meanwhile is lost as one lost later is, not by the display library's own
        // exit. Its handler is one for the whole process, which neither the library (that puts in
        // its own only where none is set) nor SDL replaces afterwards.
        end_run_when_display_lost();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem = set(x_display) ? std::string("the display ") + x_display + " cannot be opened" : "no display to open it on";
            return false;
        }
        if (const char* driver = SDL_GetCurrentVideoDriver(); !shows_anything(driver)) {
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            problem = set(asked) ? std::string("SDL_VIDEODRIVER=") + asked + " asks for a video driver that shows nothing"
                                 : std::string("SDL's video driver ") + (driver ? driver : "(none)") + " shows nothing";
            return false;
        }
        x11_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
        // The program takes nothing dropped on its window, and SDL would mark the window as one
        // that does (XdndAware), the daemon's window too.
        SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
        SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
        // SDL does not say when a window is destroyed; X's own events tell it (of the daemon's
        // window too, once its changes are asked for).
        if (x11_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

        window_ = create_window(kind, daemon_window);
        if (!window_) return failed(problem);
        SDL_Surface* surface = paint_surface_ ? SDL_GetWindowSurface(window_) : nullptr;
        paint_surface_ = surface && surface->format->BytesPerPixel == 4;
        if (!paint_surface_) {
            renderer_ = SDL_CreateRenderer(window_, -1, 0);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (!renderer_) return failed(problem);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         host::screen_width, host::screen_height);
            if (!texture_) return failed(problem);
        }
        // The other displays' windows first: SDL sets the root window's events anew as it makes each.
        if (kind == WindowKind::fullscreen && !screensaver_hack_) cover_other_displays();
        // Only now: a renderer may have made the window anew, as another X window, and SDL puts
        // its own choice of the root window's events in place of any other as it makes one.
        if (x11_) end_run_when_lost(window_);
        if (x11_) end_run_when_covers_lost();
        if (screensaver_hack_) follow_daemon_window(window_);
        if (follows_screen_) followed_root_ = follow_screen(window_);

        if (!screensaver_hack_) SDL_ShowCursor(SDL_DISABLE);
        draw();
        if (!screensaver_hack_) pointer_rests();
        return true;
    }

    void present(const host::Screen& screen) override { show(screen); }
    void screen_changed(const host::Screen& screen) override { show(screen); }

    void pump_input() override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT) {
                const Cover* cover = cover_of(event.window.windowID);
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED: cover ? blank(*cover) : draw(); break;
                    case SDL_WINDOWEVENT_CLOSE:
                        // SDL says quit only once the last window is closed; the close of any
                        // ends the run, as that of the only one does.
                        if (!covers_.empty() && !screensaver_hack_) dos_key_push(dos_character(dos_escape));
                        break;
                    default: break;
                }
                continue;
            }
            if (event.type == SDL_SYSWMEVENT) {
                const SDL_SysWMmsg& message = *event.syswm.msg;
                if (message.subsystem != SDL_SYSWM_X11) continue;
                const XEvent& x = message.msg.x11.event;
                if (x.type == DestroyNotify) window_destroyed(x.xdestroywindow.window);
                if (x.type == ConfigureNotify && followed_root_ && x.xconfigure.window == followed_root_) cover_display();
                continue;
            }
            if (event.type == SDL_DISPLAYEVENT) {
                if (followed_root_) cover_display();
                continue;
            }
            // The daemon watches the user itself and ends the hack when it sees them.
            if (!screensaver_hack_) take_input(event);
        }
    }

private:
    SDL_Window* create_window(WindowKind kind, const char* daemon_window) {
        if (screensaver_hack_) {
            // A window that is not there is one the daemon has already taken down (or the
            // variable is stale): the run ends as if it had been destroyed under it, rather than
            // opening a window or taking over a terminal the daemon's user cannot see.
            std::string no_window = std::string("nimbrel: XSCREENSAVER_WINDOW=") + daemon_window + " names no window\n";
            unsigned long id = daemon_window_id(daemon_window);
            if (id == 0) end_run_as_window_lost(no_window);
            if (x11_) end_run_when_window_lost(id, no_window);
            return SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
        }
        const int display = pointer_display();
        display_ = display;
        if (kind == WindowKind::fullscreen) {
            // The display's own size, which is all there is to it on an X display without a
            // window manager: nothing there would carry out a fullscreen request, and SDL waits a
            // tenth of a second for its answer, on the way in and again on the way out, while a
            // window that is mapped last is above all others anyway. A window manager is asked,
            // so that the window goes above its panels.
            SDL_Rect bounds{0, 0, host::screen_width, host::screen_height};
            SDL_GetDisplayBounds(display, &bounds);
            const bool ask = !x11_ || window_manager_runs();
            follows_screen_ = !ask;
            return SDL_CreateWindow("nimbrel", bounds.x, bounds.y, bounds.w, bounds.h,
                                    SDL_WINDOW_BORDERLESS | (ask ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        }
        int where = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        SDL_Point size = window_size(display);
        return SDL_CreateWindow("nimbrel", where, where, size.x, size.y, SDL_WINDOW_RESIZABLE);
    }

    // The other displays, in black, while the picture is on the pointer's: a screensaver leaves
    // nothing of the desktop to be seen (nor the pointer) on any monitor, and a key, a click or a
    // movement of the pointer over any of them ends the run. Made as the picture's window is, and
    // drawn only when shown, they cost nothing from frame to frame. Into their own pixels where the
    // window system has them (X): OpenGL for a black window would be a context each for nothing.
    void cover_other_displays() {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Rect picture{};
        SDL_GetDisplayBounds(display_, &picture);
        for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
            SDL_Rect bounds;
            if (display == display_ || SDL_GetDisplayBounds(display, &bounds) != 0) continue;
            // A monitor that shows the picture's too (mirrored, as a projector beside a laptop's
            // screen): its window would go over the picture.
            if (SDL_HasIntersection(&bounds, &picture)) continue;
            Cover cover{SDL_CreateWindow("nimbrel", bounds.x, bounds.y, bounds.w, bounds.h,
                                         SDL_WINDOW_BORDERLESS | (follows_screen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP)),
                        nullptr};
            if (!cover.window) continue;  // that monitor shows the desktop, the run goes on
            if (!SDL_GetWindowSurface(cover.window)) cover.renderer = SDL_CreateRenderer(cover.window, -1, 0);
            covers_.push_back(cover);
            blank(cover);
        }
        // The keys go to the picture's window, where a window manager gives the focus to the last
        // one mapped.
        if (!covers_.empty()) SDL_RaiseWindow(window_);
    }

    void end_run_when_covers_lost() const {
        for (const Cover& cover : covers_) {
            if (std::optional<SDL_SysWMinfo> x = window_system_info(cover.window, SDL_SYSWM_X11)) {
                end_run_when_window_lost_too(x->info.x11.window);
            }
        }
    }

    const Cover* cover_of(Uint32 id) const {
        SDL_Window* window = SDL_GetWindowFromID(id);
        for (const Cover& cover : covers_) {
            if (cover.window == window) return &cover;
        }
        return nullptr;
    }

    static void blank(const Cover& cover) {
        if (!window_shows(SDL_GetWindowFlags(cover.window))) return;
        if (cover.renderer) {
            SDL_SetRenderDrawColor(cover.renderer, 0, 0, 0, 255);
            SDL_RenderClear(cover.renderer);
            SDL_RenderPresent(cover.renderer);
            return;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(cover.window);
        if (!surface) return;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(cover.window);
    }

    // The window moved and resized to cover its display again, as it was made to; its new size
    // comes back from SDL as a change of size, and the picture is fitted to it then.
    void cover_display() {
        std::optional<SDL_Rect> bounds = display_bounds_now(window_, followed_root_);
        if (!bounds) return;
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &width, &height);
        if (x != bounds->x || y != bounds->y) SDL_SetWindowPosition(window_, bounds->x, bounds->y);
        if (width != bounds->w || height != bounds->h) SDL_SetWindowSize(window_, bounds->w, bounds->h);
    }

    void show(const host::Screen& screen) {
        visible_ = screen.graphics_visible();
        palette_ = shown_palette(screen);
        if (visible_) std::copy(screen.view_pixels(), screen.view_pixels() + host::page_bytes, pixels_.begin());
        draw();
    }

    bool failed(std::string& problem) {
        problem = SDL_GetError();
        return false;
    }

    void fill_texture() {
        std::array<Uint32, 16> argb;
        for (size_t c = 0; c < argb.size(); ++c) {
            argb[c] = 0xFF000000u | (Uint32{palette_[c].red} << 16) | (Uint32{palette_[c].green} << 8) | palette_[c].blue;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        const uint8_t* from = pixels_.data();
        for (int y = 0; y < host::screen_height; ++y) {
            auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < host::screen_width; ++x) to[x] = argb[*from++ & 15u];
        }
        SDL_UnlockTexture(texture_);
    }

    // The last frame again, fitted to the window as it is now; nothing while the window cannot be
    // seen, and the frames go on being kept meanwhile, so that it comes back with the latest one.
    void draw() {
        if (!window_shows(SDL_GetWindowFlags(window_))) return;
        if (paint_surface_) {
            draw_surface();
            return;
        }
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        placement_ = fit_picture(width, height);
        output_ = {0, 0, width, height};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (visible_) {
            fill_texture();
            SDL_Rect target{placement_.x, placement_.y, placement_.width, placement_.height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        }
        SDL_RenderPresent(renderer_);
    }

    void draw_surface() {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);  // made anew when the window's size changed
        if (!surface || surface->format->BytesPerPixel != 4) return;
        placement_ = fit_picture(surface->w, surface->h);
        output_ = {0, 0, surface->w, surface->h};
        std::array<uint32_t, 16> colors;
        for (size_t c = 0; c < colors.size(); ++c) colors[c] = SDL_MapRGB(surface->format, palette_[c].red, palette_[c].green, palette_[c].blue);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        scale_picture(pixels_.data(), colors, visible_ ? placement_ : Placement{}, SDL_MapRGB(surface->format, 0, 0, 0),
                      static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
    }

    void take_input(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                // Closing the window ends the run as a key does; SDL says quit as well when the
                // Wayland compositor has gone, and that is a lost display.
                if (wayland_connection_lost()) end_run_as_display_lost();
                dos_key_push(dos_character(dos_escape));
                break;
            case SDL_KEYDOWN:
            case SDL_TEXTINPUT:
            case SDL_TEXTEDITING:
                for (DosKey key : dos_keys_for_event(event)) dos_key_push(key);
                break;
            case SDL_MOUSEMOTION: pointer_moved(event.motion.windowID, event.motion.x, event.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = event.type == SDL_MOUSEBUTTONDOWN;
                if (event.button.button == SDL_BUTTON_LEFT) host::mouse_host_button(host::MouseButton::left, down);
                if (event.button.button == SDL_BUTTON_RIGHT) host::mouse_host_button(host::MouseButton::right, down);
                break;
            }
            default: break;
        }
    }

    // The machine learns where the pointer rests as the window opens; only leaving that place
    // later is a movement. SDL reports the pointer's place in the window again when the window
    // appears under it or takes the focus, and a window manager that frames the window or places
    // it moves it under a pointer at rest: where X can tell the place on the screen, that place
    // is the one that counts. Elsewhere (Wayland tells a client nothing of the pointer until it
    // comes into its window) the place first reported is where it rests.
    // Each window stands for the whole screen (the covers of the other displays too): the pointer
    // is placed in the one it is over.
    void pointer_rests() {
        std::optional<PointerPlace> now = x_pointer();
        pointer_known_ = now.has_value();
        if (!now) return;
        pointer_on_screen_ = now->on_screen;
        pointer_window_ = now->window;
        pointer_x_ = now->in_window.x;
        pointer_y_ = now->in_window.y;
        report_pointer();
    }

    void pointer_moved(Uint32 window_id, int x, int y) {
        SDL_Window* in = SDL_GetWindowFromID(window_id);
        if (in != window_ && !cover_of(window_id)) in = window_;
        // Into another window (which Wayland tells only by the place in that window) is a movement.
        bool moved = in != pointer_window_ || x != pointer_x_ || y != pointer_y_;
        if (std::optional<PointerPlace> now = x_pointer()) {
            // Where the X server has it now, which may be past the place this report says: the
            // later reports of a burst then find it where it already is.
            moved = now->on_screen.x != pointer_on_screen_.x || now->on_screen.y != pointer_on_screen_.y;
            pointer_on_screen_ = now->on_screen;
            in = now->window;
            x = now->in_window.x;
            y = now->in_window.y;
        }
        const bool first = !pointer_known_;
        pointer_known_ = true;
        // Where it is in the window all the same: the start of the next movement.
        pointer_window_ = in;
        pointer_x_ = x;
        pointer_y_ = y;
        if (moved || first) report_pointer();
    }

    bool wayland_connection_lost() const {
#ifdef NIMBREL_HAVE_WAYLAND
        std::optional<SDL_SysWMinfo> wayland = window_system_info(window_, SDL_SYSWM_WAYLAND);
        return wayland && wl_display_get_error(wayland->info.wl.display) != 0;
#else
        return false;
#endif
    }

    struct PointerPlace {
        SDL_Point on_screen, in_window;
        SDL_Window* window;  // of the program's, the one it is over (or the picture's)
    };
    // Where the pointer is, as the X server has it now; nothing off X.
    std::optional<PointerPlace> x_pointer() const {
        std::optional<SDL_SysWMinfo> x = x11_ ? window_system_info(window_, SDL_SYSWM_X11) : std::nullopt;
        if (!x) return std::nullopt;
        Window root = 0, child = 0;
        PointerPlace at{};
        unsigned int buttons = 0;
        if (!XQueryPointer(x->info.x11.display, x->info.x11.window, &root, &child, &at.on_screen.x, &at.on_screen.y,
                           &at.in_window.x, &at.in_window.y, &buttons)) {
            return std::nullopt;  // on another screen of the display
        }
        at.window = window_;
        for (const Cover& cover : covers_) {
            SDL_Rect area;
            SDL_GetWindowPosition(cover.window, &area.x, &area.y);
            SDL_GetWindowSize(cover.window, &area.w, &area.h);
            if (!SDL_PointInRect(&at.on_screen, &area)) continue;
            at.window = cover.window;
            at.in_window = {at.on_screen.x - area.x, at.on_screen.y - area.y};
        }
        return at;
    }

    // The whole window stands for the screen, bands beside the picture and all: the program only
    // asks how far the pointer has gone, and a pointer held to the picture's edge would not go
    // anywhere while it moves along the band.
    void report_pointer() {
        Placement whole = output_;
        if (pointer_window_ && pointer_window_ != window_) {
            whole = {};
            SDL_GetWindowSize(pointer_window_, &whole.width, &whole.height);
        }
        ScreenPoint at = screen_point(whole, pointer_x_ + 0.5, pointer_y_ + 0.5);
        host::mouse_host_moved(at.x, at.y);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool paint_surface_ = false;  // into the window's own pixels; otherwise through a renderer
    std::array<uint8_t, host::page_bytes> pixels_{};  // the last page shown
    std::array<Rgb, 16> palette_{};
    Placement placement_;
    Placement output_;  // the whole window, in the same pixels
    bool visible_ = false;
    bool screensaver_hack_ = false;
    bool x11_ = false;
    bool follows_screen_ = false;  // fullscreen on an X display without a window manager
    Window followed_root_ = 0;     // the screen whose changes of size it follows then
    int display_ = 0;                    // the picture's
    std::vector<Cover> covers_;          // of the other displays
    SDL_Window* pointer_window_ = nullptr;  // the one the pointer was last over
    int pointer_x_ = 0, pointer_y_ = 0;  // in that window
    SDL_Point pointer_on_screen_{0, 0};
    bool pointer_known_ = false;  // whether the pointer has been anywhere the window was told of
};

}  // namespace

std::unique_ptr<host::Presenter> make_window_presenter(WindowKind kind, std::string& problem) {
    auto presenter = std::make_unique<WindowPresenter>();
    if (!presenter->open(kind, problem)) return nullptr;
    return presenter;
}

}  // namespace frontend

const char* nimbrel_window_interface() { return NIMBREL_WINDOW_INTERFACE; }

host::Presenter* nimbrel_open_window(frontend::WindowKind kind, std::string* problem) {
    return frontend::make_window_presenter(kind, *problem).release();
}
