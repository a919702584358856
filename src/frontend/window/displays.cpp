#include "frontend/window/displays.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "frontend/window/display_loss.h"
#include "frontend/window/window_system.h"
#include "platform/host/screen.h"

namespace frontend {

int display_at(SDL_Point point) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) return d;
    }
    return 0;
}

int pointer_display() {
    SDL_Point pointer{0, 0};
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    return display_at(pointer);
}

SDL_Point window_size(int display) {
    SDL_Rect usable{0, 0, host::screen_width, host::screen_height};
    SDL_GetDisplayUsableBounds(display, &usable);
    int scale = std::max(1, std::min(usable.w * 9 / 10 / host::screen_width, usable.h * 9 / 10 / host::screen_height));
    return {host::screen_width * scale, host::screen_height * scale};
}

std::vector<Cover> cover_other_displays(SDL_Window* picture_window, int picture_display, bool follows_screen,
                                        bool paint_pixels) {
    std::vector<Cover> covers;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect picture{};
    SDL_GetDisplayBounds(picture_display, &picture);
    const bool wayland = std::string_view(SDL_GetCurrentVideoDriver()) == "wayland";
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (display == picture_display || SDL_GetDisplayBounds(display, &bounds) != 0) continue;
        // A monitor that shows the picture's too (mirrored, as a projector beside a laptop's
        // screen): its window would go over the picture.
        if (SDL_HasIntersection(&bounds, &picture)) continue;
        Cover cover;
        // Fullscreen as the picture's window is, where a window manager makes it so. On Wayland
        // only once it is there: weston 14 put a window that was fullscreen from the start over
        // the picture, whichever output it was meant for, and every monitor was black. One made
        // fullscreen afterwards stays off the picture's output (weston shows the desktop on its
        // own, though).
        const Uint32 fullscreen = follows_screen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_RESIZABLE;
        cover.window = SDL_CreateWindow("nimbrel", bounds.x, bounds.y, bounds.w, bounds.h,
                                        SDL_WINDOW_BORDERLESS | (wayland ? 0 : fullscreen));
        if (!cover.window) continue;  // that monitor shows the desktop, the run goes on
        if (paint_pixels) cover.wayland_pixels = WaylandPixels::open(cover.window);
        if (!cover.wayland_pixels && !SDL_GetWindowSurface(cover.window)) {
            cover.renderer = SDL_CreateRenderer(cover.window, -1, 0);
        }
        blank(cover);
        if (wayland) {
            SDL_SetWindowFullscreen(cover.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            blank(cover);
        }
        covers.push_back(std::move(cover));
    }
    // The keys go to the picture's window, where a window manager gives the focus to the last
    // one mapped.
    if (!covers.empty()) SDL_RaiseWindow(picture_window);
    return covers;
}

void end_run_when_any_cover_lost(const std::vector<Cover>& covers) {
    for (const Cover& cover : covers) {
        if (std::optional<SDL_SysWMinfo> x = window_system_info(cover.window, SDL_SYSWM_X11)) {
            end_run_when_cover_x_window_lost(x->info.x11.window);
        }
    }
}

const Cover* cover_of(const std::vector<Cover>& covers, Uint32 id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    for (const Cover& cover : covers) {
        if (cover.window == window) return &cover;
    }
    return nullptr;
}

void blank(const Cover& cover) {
    if (!window_shows(SDL_GetWindowFlags(cover.window))) return;
    if (cover.wayland_pixels) {
        int width = 0, height = 0, pitch = 0;
        SDL_GetWindowSizeInPixels(cover.window, &width, &height);
        uint32_t* pixels = cover.wayland_pixels->begin(width, height, pitch);
        if (!pixels) return;
        for (int y = 0; y < height; ++y) std::fill_n(pixels + y * (pitch / 4), width, 0xFF000000u);
        cover.wayland_pixels->show({{0, 0, width, height}});
        return;
    }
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

void close_cover(Cover& cover) {
    cover.wayland_pixels.reset();  // its buffers live on the window's connection
    if (cover.renderer) SDL_DestroyRenderer(cover.renderer);
    SDL_DestroyWindow(cover.window);
}

}  // namespace frontend
