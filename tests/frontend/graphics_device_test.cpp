// Built with the window alone, whose code it tries.
#ifdef NIMBREL_HAVE_SDL2
#include "frontend/window/graphics_device.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder laid out as the kernel's list of graphics devices is: each node a folder whose
// device's driver is a link to the driver's own folder.
class DrmDevices {
public:
    DrmDevices() {
        char folder[] = "/tmp/nimbrel-drm-XXXXXX";
        root_ = ::mkdtemp(folder);
    }
    ~DrmDevices() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void add(const std::string& node, const std::string& driver) {
        fs::create_directories(root_ / "class" / node / "device");
        fs::create_directories(root_ / "drivers" / driver);
        fs::create_directory_symlink(root_ / "drivers" / driver, root_ / "class" / node / "device" / "driver");
    }
    void add_without_driver(const std::string& node) { fs::create_directories(root_ / "class" / node / "device"); }
    fs::path list() const { return root_ / "class"; }
    fs::path nvidia_control() const { return root_ / "nvidiactl"; }
    void add_nvidia_control() { std::ofstream(nvidia_control()).put('\n'); }

private:
    fs::path root_;
};

// A render node of a graphics processor's driver is OpenGL from hardware; a virtual machine's or
// a server's display adapter, a display's node alone (card), or no devices at all, is not.
TEST(GraphicsDevice, OnlyARenderNodeOfAGraphicsProcessorCounts) {
    struct Node {
        const char* name;
        const char* driver;  // null: none bound
    };
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        bool nvidia;
        bool expected;
    };
    const std::vector<Case> cases{
        {"no devices", {}, false, false},
        {"Intel", {{"card0", "i915"}, {"renderD128", "i915"}}, false, true},
        {"AMD", {{"renderD128", "amdgpu"}}, false, true},
        {"QEMU's virtio-gpu", {{"card0", "virtio_gpu"}, {"renderD128", "virtio_gpu"}}, false, false},
        {"VirtualBox or VMware SVGA", {{"card0", "vmwgfx"}, {"renderD128", "vmwgfx"}}, false, false},
        {"a server's management chip", {{"card0", "ast"}}, false, false},
        {"a graphics processor's display node alone", {{"card0", "amdgpu"}}, false, false},
        {"a virtual adapter beside a graphics processor passed through",
         {{"renderD128", "virtio_gpu"}, {"renderD129", "amdgpu"}}, false, true},
        {"a render node with no driver bound", {{"renderD128", nullptr}}, false, false},
        {"NVIDIA's own driver", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrmDevices devices;
        for (const Node& node : c.nodes) {
            if (node.driver) {
                devices.add(node.name, node.driver);
            } else {
                devices.add_without_driver(node.name);
            }
        }
        if (c.nvidia) devices.add_nvidia_control();
        EXPECT_EQ(frontend::opengl_device_present(devices.list(), devices.nvidia_control()), c.expected);
    }
}

}  // namespace
#endif
