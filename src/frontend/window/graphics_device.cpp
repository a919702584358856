/*
 * Tells from file system entries alone whether hardware OpenGL is likely, opening no device; a
 * path that cannot be read counts as absent instead of throwing.
 */
#include "frontend/window/graphics_device.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace frontend {
namespace {

namespace fs = std::filesystem;

// Drivers of display adapters with no graphics processor of their own behind their render node.
constexpr std::array<std::string_view, 14> display_only_drivers{
    "virtio_gpu", "virtio-gpu", "qxl",  "vmwgfx", "vboxvideo", "hyperv_drm", "bochs-drm",
    "bochs",      "cirrus",     "ast",  "mgag200", "udl",      "vkms",       "vgem",
};

bool draws_opengl(const fs::path& render_node) {
    std::error_code error;
    // The link's last component names the driver: a target ending in "drivers/i915" gives "i915",
    // which is not listed, so the node counts.
    const fs::path driver = fs::read_symlink(render_node / "device" / "driver", error);
    if (error) return false;
    const std::string name = driver.filename().string();
    return std::find(display_only_drivers.begin(), display_only_drivers.end(), name) == display_only_drivers.end();
}

}  // namespace

bool opengl_device_present(const fs::path& drm_devices, const fs::path& nvidia_control) {
    std::error_code error;
    if (fs::exists(nvidia_control, error)) return true;
    // The constructor sets `error` afresh, so a failed look at `nvidia_control` does not stop this
    // scan.
    for (fs::directory_iterator it(drm_devices, error), end; !error && it != end; it.increment(error)) {
        // One node that qualifies is enough, even beside a display-only adapter.
        if (it->path().filename().string().starts_with("renderD") && draws_opengl(it->path())) return true;
    }
    return false;
}

}  // namespace frontend
