#include "frontend/window/wayland_seat.h"

#ifdef NIMBREL_HAVE_WAYLAND
#include <wayland-client.h>

#include <cstring>
#endif

namespace frontend {

#ifdef NIMBREL_HAVE_WAYLAND
namespace {

void global_added(void* seen, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(seen) = true;
}

void global_removed(void*, wl_registry*, uint32_t) {}

const wl_registry_listener globals_listener{global_added, global_removed};

}  // namespace

// A seat is one of the display's globals, all of which the compositor announces in answer to the
// first round trip.
bool wayland_display_without_seat(const char* name) {
    wl_display* display = wl_display_connect(name);
    if (!display) return false;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &globals_listener, &seat);
    const bool told = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return told && !seat;
}
#else
bool wayland_display_without_seat(const char*) { return false; }
#endif

}  // namespace frontend
