#include "frontend/window/wayland_pixels.h"

#ifdef NIMBREL_HAVE_WAYLAND
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <optional>

#include "frontend/window/window_system.h"
#endif

namespace frontend {

#ifdef NIMBREL_HAVE_WAYLAND
namespace {

// The compositor keeps a buffer while it shows it, and the one before until it has the next;
// a third lets a frame be drawn while both are held.
constexpr size_t most_buffers = 3;

}  // namespace

// SDL's display and the window's surface, and the means to share memory with the compositor.
// What the compositor says of the buffers comes on a queue of their own, so that SDL, which reads
// the display, hands those answers on without running them, and nothing here runs inside SDL.
struct WaylandPixels::Connection {
    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_shm* shm = nullptr;

    ~Connection() {
        if (shm) wl_shm_destroy(shm);
        if (queue) wl_event_queue_destroy(queue);
    }
};

struct WaylandPixels::Buffer {
    wl_buffer* buffer = nullptr;
    void* memory = MAP_FAILED;
    size_t bytes = 0;
    int width = 0, height = 0, pitch = 0;
    bool held = false;  // by the compositor, from its attach to its release

    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (memory != MAP_FAILED) munmap(memory, bytes);
    }
};

namespace {

void global_added(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* shm = static_cast<wl_shm**>(data);
    if (!*shm && std::strcmp(interface, wl_shm_interface.name) == 0) {
        *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

void global_removed(void*, wl_registry*, uint32_t) {}

const wl_registry_listener globals_listener{global_added, global_removed};

void released(void* data, wl_buffer*) { static_cast<WaylandPixels::Buffer*>(data)->held = false; }

const wl_buffer_listener buffer_listener{released};

// A buffer of `width` x `height` in memory of its own, shared with the compositor; null where
// that memory cannot be had.
std::unique_ptr<WaylandPixels::Buffer> make_buffer(wl_shm* shm, wl_event_queue* queue, int width, int height) {
    auto made = std::make_unique<WaylandPixels::Buffer>();
    made->width = width;
    made->height = height;
    made->pitch = width * 4;
    made->bytes = static_cast<size_t>(made->pitch) * static_cast<size_t>(height);
    const int fd = memfd_create("nimbrel-frame", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(made->bytes)) != 0) {
        close(fd);
        return nullptr;
    }
    made->memory = mmap(nullptr, made->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The pool is needed only to cut the buffer from it; the compositor has the memory of its own.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(made->bytes));
    made->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, made->pitch, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(made->buffer), queue);
    wl_buffer_add_listener(made->buffer, &buffer_listener, made.get());
    return made;
}

}  // namespace

std::unique_ptr<WaylandPixels> WaylandPixels::open(SDL_Window* window) {
    std::optional<SDL_SysWMinfo> wayland = window_system_info(window, SDL_SYSWM_WAYLAND);
    if (!wayland) return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = wayland->info.wl.display;
    connection->surface = wayland->info.wl.surface;
    connection->queue = wl_display_create_queue(connection->display);
    if (!connection->queue) return nullptr;
    wl_registry* registry = wl_display_get_registry(connection->display);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), connection->queue);
    wl_registry_add_listener(registry, &globals_listener, &connection->shm);
    const bool told = wl_display_roundtrip_queue(connection->display, connection->queue) >= 0;
    wl_registry_destroy(registry);
    if (!told || !connection->shm) return nullptr;
    return std::unique_ptr<WaylandPixels>(new WaylandPixels(std::move(connection)));
}

WaylandPixels::WaylandPixels(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

// The buffers go before the queue their answers come on.
WaylandPixels::~WaylandPixels() { buffers_.clear(); }

uint32_t* WaylandPixels::begin(int width, int height, int& pitch) {
    drawing_ = nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    // The releases SDL has read from the display meanwhile.
    wl_display_dispatch_queue_pending(connection_->display, connection_->queue);
    if (!buffers_.empty() && (buffers_.front()->width != width || buffers_.front()->height != height)) {
        buffers_.clear();
    }
    for (const std::unique_ptr<Buffer>& buffer : buffers_) {
        if (!buffer->held) drawing_ = buffer.get();
    }
    if (!drawing_ && buffers_.size() < most_buffers) {
        std::unique_ptr<Buffer> made = make_buffer(connection_->shm, connection_->queue, width, height);
        if (!made) return nullptr;
        drawing_ = made.get();
        buffers_.push_back(std::move(made));
    }
    if (!drawing_) return nullptr;
    pitch = drawing_->pitch;
    return static_cast<uint32_t*>(drawing_->memory);
}

void WaylandPixels::show(const std::vector<PixelRect>& changed) {
    if (!drawing_) return;
    wl_surface* surface = connection_->surface;
    wl_surface_attach(surface, drawing_->buffer, 0, 0);
    // The changes are in the buffer's pixels, which on a screen of more pixels than units (HiDPI)
    // are not the surface's units. A compositor too old to be told in pixels repaints it all.
    // (SDL 2.26 marks the whole surface changed itself whenever a frame of it has been shown, so
    // the compositor repaints it all for now; a surface of the run's own to spare it that cost
    // weston more, and weston at a scale of 2 did not show it.)
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
        for (const PixelRect& rect : changed) wl_surface_damage_buffer(surface, rect.x, rect.y, rect.width, rect.height);
    } else {
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    wl_surface_commit(surface);
    drawing_->held = true;
    drawing_ = nullptr;
    wl_display_flush(connection_->display);
}
#else
struct WaylandPixels::Connection {};
struct WaylandPixels::Buffer {};
std::unique_ptr<WaylandPixels> WaylandPixels::open(SDL_Window*) { return nullptr; }
WaylandPixels::~WaylandPixels() = default;
uint32_t* WaylandPixels::begin(int, int, int&) { return nullptr; }
void WaylandPixels::show(const std::vector<PixelRect>&) {}
#endif

}  // namespace frontend
