#include "frontend/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#ifdef NIMBREL_HAVE_WAYLAND
#include <wayland-client.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "frontend/dos_key.h"
#include "frontend/picture_damage.h"
#include "frontend/picture_fit.h"
#include "frontend/scale_picture.h"
#include "frontend/shown_palette.h"
#include "frontend/window/display_loss.h"
#include "frontend/window/displays.h"
#include "frontend/window/sdl_start.h"
#include "frontend/window/wayland_pixels.h"
#include "frontend/window/window_keys.h"
#include "frontend/window/window_pointer.h"
#include "frontend/window/window_system.h"
#include "platform/host/input.h"
#include "platform/host/screen.h"
#include "window_interface.h"  // generated: the digest of the headers both sides share

namespace frontend {
namespace {

uint32_t argb(Rgb color) {
    return 0xFF000000u | (uint32_t{color.red} << 16) | (uint32_t{color.green} << 8) | color.blue;
}

class WindowPresenter : public host::Presenter {
public:
    ~WindowPresenter() override {
        if (x11_ && window_ && !screensaver_hack_) {
            std::vector<SDL_Window*> own{window_};
            for (const Cover& cover : covers_) own.push_back(cover.window);
            withdraw_at_once(own);
        }
        wayland_pixels_.reset();  // its buffers live on the window's connection
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        for (Cover& cover : covers_) close_cover(cover);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    // The window, or the reason there is none.
    bool open(WindowKind kind, std::string& problem) {
        const char* daemon_window = std::getenv("XSCREENSAVER_WINDOW");
        screensaver_hack_ = daemon_window && *daemon_window;
        paint_surface_ = paints_window_pixels(screensaver_hack_);
        if (!start_sdl_video(kind, screensaver_hack_, paint_surface_, problem)) return false;
        x11_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
        // The program takes nothing dropped on its window, and SDL would mark the window as one
        // that does (XdndAware), the daemon's window too.
        SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
        SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
        // SDL does not say when a window is destroyed; X's own events tell it (of the daemon's
        // window too, once its changes are asked for).
        if (x11_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

        window_ = create_window(kind, daemon_window);
        if (!window_ || !prepare_painting()) return failed(problem);
        // The other displays' windows first: SDL sets the root window's events anew as it makes each.
        if (kind == WindowKind::fullscreen && !screensaver_hack_) {
            covers_ = cover_other_displays(window_, display_, follows_screen_, paint_surface_);
        }
        // Only now: a renderer may have made the window anew, as another X window, and SDL puts
        // its own choice of the root window's events in place of any other as it makes one.
        if (x11_) end_run_when_picture_window_lost(window_);
        if (x11_) end_run_when_any_cover_lost(covers_);
        if (screensaver_hack_) follow_daemon_window(window_);
        if (follows_screen_) followed_root_ = follow_screen(window_);
        pointer_.emplace(window_, covers_, x11_);

        if (!screensaver_hack_) SDL_ShowCursor(SDL_DISABLE);
        if (x11_ && kind == WindowKind::fullscreen && !screensaver_hack_ && manager_ != WindowManager::none) {
            look_for_keys_at_ = SDL_GetTicks64() + (manager_ == WindowManager::fullscreen ? keys_patience_ms : 0);
        }
        draw();
        if (!screensaver_hack_) pointer_->rests();
        return true;
    }

    void present(const host::Screen& screen) override { show(screen); }
    void screen_changed(const host::Screen& screen) override { show(screen); }

    void pump_input() override {
        take_keys_if_left_elsewhere();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT) {
                const Cover* cover = cover_of(covers_, event.window.windowID);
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
    // A window manager may leave the keys with the window that had them: jwm does, where that
    // window was given them by its own program rather than by the manager. Typed over the stars
    // they would go to a window out of sight, so once the picture has been up a moment with the
    // keys in none of the run's windows, it takes them itself.
    static constexpr Uint64 keys_patience_ms = 500;
    void take_keys_if_left_elsewhere() {
        if (look_for_keys_at_ == 0 || SDL_GetTicks64() < look_for_keys_at_) return;
        look_for_keys_at_ = 0;
        if (!SDL_GetKeyboardFocus()) take_keys(window_);
    }

    SDL_Window* create_window(WindowKind kind, const char* daemon_window) {
        if (screensaver_hack_) {
            // A window that is not there is one the daemon has already taken down (or the
            // variable is stale): the run ends as if it had been destroyed under it, rather than
            // opening a window or taking over a terminal the daemon's user cannot see.
            std::string no_window = std::string("nimbrel: XSCREENSAVER_WINDOW=") + daemon_window + " names no window\n";
            unsigned long id = daemon_window_id(daemon_window);
            if (id == 0) end_run_as_window_lost(no_window);
            if (x11_) end_run_when_picture_x_window_lost(id, no_window);
            return SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
        }
        const int display = pointer_display();
        display_ = display;
        if (kind == WindowKind::fullscreen) {
            // The display's own size, which is all there is to it on an X display without a
            // window manager: nothing there would carry out a fullscreen request, and SDL waits a
            // tenth of a second for its answer, on the way in and again on the way out, while a
            // window that is mapped last is above all others anyway. A window manager is asked,
            // so that the window goes above its panels, of a window that may be resized: one of a
            // fixed size is not made fullscreen by every window manager (fvwm frames it instead).
            // One that knows nothing of fullscreen (twm) would only frame it, title bar and all:
            // it is kept out of the window, which is then as it is without one, and takes the
            // keys itself, as nobody else gives them to it.
            SDL_Rect bounds{0, 0, host::screen_width, host::screen_height};
            SDL_GetDisplayBounds(display, &bounds);
            manager_ = x11_ ? window_manager() : WindowManager::fullscreen;
            const bool ask = manager_ == WindowManager::fullscreen;
            follows_screen_ = !ask;
            if (manager_ == WindowManager::frames_only) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
            return SDL_CreateWindow("nimbrel", bounds.x, bounds.y, bounds.w, bounds.h,
                                    SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI |
                                        (ask ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE : 0));
        }
        int where = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        SDL_Point size = window_size(display);
        return SDL_CreateWindow("nimbrel", where, where, size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }

    // Into the window's own pixels, when they are to be painted: on Wayland, where SDL has none to
    // give, in memory of the run's own shared with the compositor; elsewhere SDL's, where it gives
    // them at four bytes a pixel. Through a renderer otherwise. False where none can be had.
    bool prepare_painting() {
        if (paint_surface_ && (wayland_pixels_ = WaylandPixels::open(window_))) {
            // A first buffer, or a renderer where there is no memory for one.
            int width = 0, height = 0, pitch = 0;
            SDL_GetWindowSizeInPixels(window_, &width, &height);
            if (wayland_pixels_->begin(width, height, pitch)) return true;
            wayland_pixels_.reset();
        }
        SDL_Surface* surface = paint_surface_ ? SDL_GetWindowSurface(window_) : nullptr;
        paint_surface_ = surface && surface->format->BytesPerPixel == 4;
        if (paint_surface_) return true;
#if SDL_VERSION_ATLEAST(2, 28, 0)
        // SDL makes no renderer for a window that has its surface (one of 2 bytes a pixel, on a
        // 16-bit display): that goes first.
        if (surface) SDL_DestroyWindowSurface(window_);
#endif
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     host::screen_width, host::screen_height);
        return texture_ != nullptr;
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
        draw(false);
    }

    bool failed(std::string& problem) {
        problem = SDL_GetError();
        return false;
    }

    void fill_texture() {
        std::array<Uint32, 16> colors;
        for (size_t c = 0; c < colors.size(); ++c) colors[c] = argb(palette_[c]);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        const uint8_t* from = pixels_.data();
        for (int y = 0; y < host::screen_height; ++y) {
            auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < host::screen_width; ++x) to[x] = colors[*from++ & 15u];
        }
        SDL_UnlockTexture(texture_);
    }

    // The last frame again, fitted to the window as it is now; nothing while the window cannot be
    // seen, and the frames go on being kept meanwhile, so that it comes back with the latest one.
    // `again`: the window's whole picture is to be drawn anew (it was exposed, resized, shown).
    void draw(bool again = true) {
        if (!window_shows(SDL_GetWindowFlags(window_))) return;
        if (wayland_pixels_) {
            draw_wayland(again);
            return;
        }
        if (paint_surface_) {
            draw_surface();
            return;
        }
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        placement_ = fit_picture(width, height);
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
        std::array<uint32_t, 16> colors;
        for (size_t c = 0; c < colors.size(); ++c) colors[c] = SDL_MapRGB(surface->format, palette_[c].red, palette_[c].green, palette_[c].blue);
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        paint(colors, SDL_MapRGB(surface->format, 0, 0, 0), static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
              surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(window_);
    }

    // Each frame whole into a buffer of its own, the compositor told only of what changed since
    // the frame it has.
    void draw_wayland(bool again) {
        int width = 0, height = 0, pitch = 0;
        SDL_GetWindowSizeInPixels(window_, &width, &height);
        uint32_t* pixels = wayland_pixels_->begin(width, height, pitch);
        if (!pixels) return;
        std::array<uint32_t, 16> colors;
        for (size_t c = 0; c < colors.size(); ++c) colors[c] = argb(palette_[c]);
        const Placement before = placement_;
        paint(colors, 0xFF000000u, pixels, width, height, pitch);
        const bool whole = again || before != placement_ || colors != committed_colors_ || visible_ != committed_visible_;
        wayland_pixels_->show(whole ? std::vector<PixelRect>{{0, 0, width, height}}
                                    : picture_damage(committed_pixels_.data(), pixels_.data(), placement_));
        committed_pixels_ = pixels_;
        committed_colors_ = colors;
        committed_visible_ = visible_;
    }

    // The last frame, fitted to an output of `width` x `height` pixels at `pitch` bytes a row.
    void paint(const std::array<uint32_t, 16>& colors, uint32_t black, uint32_t* output, int width, int height, int pitch) {
        placement_ = fit_picture(width, height);
        scale_picture(pixels_.data(), colors, visible_ ? placement_ : Placement{}, black, output, width, height, pitch);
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
            case SDL_MOUSEMOTION: pointer_->moved(event.motion.windowID, event.motion.x, event.motion.y); break;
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

    bool wayland_connection_lost() const {
#ifdef NIMBREL_HAVE_WAYLAND
        std::optional<SDL_SysWMinfo> wayland = window_system_info(window_, SDL_SYSWM_WAYLAND);
        return wayland && wl_display_get_error(wayland->info.wl.display) != 0;
#else
        return false;
#endif
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool paint_surface_ = false;  // into the window's own pixels; otherwise through a renderer
    std::unique_ptr<WaylandPixels> wayland_pixels_;  // those pixels on Wayland
    std::array<uint8_t, host::page_bytes> pixels_{};  // the last page shown
    // What the compositor has of the picture: the frame, its colours, whether it showed.
    std::array<uint8_t, host::page_bytes> committed_pixels_{};
    std::array<uint32_t, 16> committed_colors_{};
    bool committed_visible_ = false;
    std::array<Rgb, 16> palette_{};
    Placement placement_;
    bool visible_ = false;
    bool screensaver_hack_ = false;
    bool x11_ = false;
    bool follows_screen_ = false;  // fullscreen where no window manager makes it so
    Window followed_root_ = 0;     // the screen whose changes of size it follows then
    WindowManager manager_ = WindowManager::fullscreen;  // of the fullscreen window's X display
    Uint64 look_for_keys_at_ = 0;  // when to see that the keys come to the run's windows; 0: never
    int display_ = 0;                    // the picture's
    std::vector<Cover> covers_;          // of the other displays
    std::optional<WindowPointer> pointer_;  // once the windows are made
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
