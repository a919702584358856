#include "platform/host/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cerrno>

#include "platform/host/termination.h"

namespace host {
namespace {

// What is left of the second that the writes after a request to end may take, all of them
// together. Safe in a signal handler.
int milliseconds_left_to_end() {
    static std::atomic<int64_t> deadline{0};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t now_ms = int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
    int64_t expected = 0;
    deadline.compare_exchange_strong(expected, now_ms + 1000);
    return static_cast<int>(std::max<int64_t>(0, deadline.load() - now_ms));
}

}  // namespace

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        size_t chunk = bytes.size();
        if (termination_signal() != 0) {
            // Once the run is asked to end, a reader that has stopped reading (a terminal whose
            // connection is dead) must not hold the end up: the bytes go a little at a time, each
            // once there is room for it, and all that is still to be written gets a second.
            pollfd room{fd, POLLOUT, 0};
            const int ready = ::poll(&room, 1, milliseconds_left_to_end());
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                errno = EAGAIN;
                return false;
            }
            chunk = std::min<size_t>(chunk, 256);
        }
        const ssize_t n = ::write(fd, bytes.data(), chunk);
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace host
