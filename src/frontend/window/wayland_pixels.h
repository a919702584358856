#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/picture_damage.h"

namespace frontend {

// Pixels of a Wayland window's own, in memory shared with the compositor. SDL draws a Wayland
// window only through OpenGL, which without a graphics device Mesa runs on the processor: a
// textured rectangle the size of the screen, fourteen times a second, took a sixth of a core at
// 1920x1080 where painting the window's pixels directly, as on X, takes a fiftieth. The window
// stays SDL's (its shell surface, its input); only what its surface shows comes from here.
class WaylandPixels {
public:
    // For `window` where it is a Wayland window whose compositor shares memory; null elsewhere.
    static std::unique_ptr<WaylandPixels> open(SDL_Window* window);
    ~WaylandPixels();
    WaylandPixels(const WaylandPixels&) = delete;
    WaylandPixels& operator=(const WaylandPixels&) = delete;

    // Pixels of `width` x `height` (0xFFRRGGBB) to draw the next frame into, `pitch` bytes a row;
    // null while the compositor still holds every buffer (the frame is then skipped, the next
    // one drawn whole).
    uint32_t* begin(int width, int height, int& pitch);
    // The frame drawn into begin's pixels shown, the compositor told only of what it changed.
    void show(const std::vector<PixelRect>& changed);

    struct Buffer;

private:
    struct Connection;
    explicit WaylandPixels(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Buffer* drawing_ = nullptr;  // begun, not yet shown
};

}  // namespace frontend
