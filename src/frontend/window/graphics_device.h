#pragma once
#include <filesystem>

namespace frontend {

// Whether OpenGL can be had from a graphics processor: a render node of a driver that has one
// behind it (`drm_devices`: the kernel's list of them, /sys/class/drm), or NVIDIA's own driver
// (`nvidia_control`, its control device). A virtual machine's display adapter (QEMU's virtio-gpu
// and QXL, VirtualBox's and VMware's SVGA, Hyper-V's), a server's management chip or a USB
// display may have a render node too, and Mesa then draws OpenGL on the processor all the same:
// a picture the screen's size at 14 frames a second takes a tenth to a fifth of a core that way,
// and painting the window's own pixels a fraction of that. So those count as no graphics
// processor (where 3D is passed through to such an adapter, painting still costs little).
bool opengl_device_present(const std::filesystem::path& drm_devices = "/sys/class/drm",
                           const std::filesystem::path& nvidia_control = "/dev/nvidiactl");

}  // namespace frontend
