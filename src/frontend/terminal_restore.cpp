#include "frontend/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "frontend/standard_error_hold.h"
#include "platform/host/write_all.h"

namespace frontend {
namespace {

struct Prepared {
    int out_fd = -1;
    char bytes[255] = {};
    size_t length = 0;
    int tty_fd = -1;
    bool has_modes = false;
    termios modes{};
};

// Two, so that arming again while armed (as the terminal's answers tell more of what to give
// back) fills the one not in use: a signal meanwhile gives back what was armed before, whole.
Prepared slots[2];
std::atomic<int> in_use{0};
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the restore must be safe in a signal handler");

}  // namespace

void terminal_restore_arm(int out_fd, std::string_view bytes, int tty_fd, const termios* modes) {
    const int next = 1 - in_use.load();
    Prepared& prepared = slots[next];
    prepared.out_fd = out_fd;
    prepared.length = std::min(bytes.size(), sizeof prepared.bytes);
    std::memcpy(prepared.bytes, bytes.data(), prepared.length);
    prepared.tty_fd = tty_fd;
    prepared.has_modes = modes != nullptr;
    if (modes) prepared.modes = *modes;
    in_use = next;
    armed = true;
}

namespace {

void restore(bool modes) {
    if (!armed.load()) return;
    const int saved_errno = errno;
    const Prepared& prepared = slots[in_use.load()];
    host::write_all(prepared.out_fd, std::string_view(prepared.bytes, prepared.length));
    if (modes && prepared.has_modes) {
        ::tcflush(prepared.tty_fd, TCIFLUSH);
        ::tcsetattr(prepared.tty_fd, TCSANOW, &prepared.modes);
    }
    // Only once the terminal is back: a signal whose handler restores it, landing meanwhile,
    // then does the whole restore itself before the process ends (doing some of it twice is
    // harmless).
    armed = false;
    // After the modes, so that its lines end as they should on the screen that is back.
    standard_error_release();
    errno = saved_errno;
}

}  // namespace

void terminal_restore() { restore(true); }

void terminal_restore_leaving_modes() { restore(false); }

bool terminal_restore_armed() { return armed.load(); }

}  // namespace frontend
