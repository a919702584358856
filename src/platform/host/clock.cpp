#include "platform/host/clock.h"

#include <atomic>
#include <ctime>

#include "platform/clock.h"
#include "platform/host/machine_state.h"

namespace host {
namespace {
std::atomic<int64_t> virtual_nanoseconds{0};
}  // namespace

bool clock_is_virtual() { return machine().config.virtual_clock.has_value(); }

void virtual_clock_advance(int64_t nanoseconds) { virtual_nanoseconds += nanoseconds; }

int64_t virtual_clock_nanoseconds() { return virtual_nanoseconds; }

void work_takes(int64_t nanoseconds) {
    if (clock_is_virtual()) virtual_clock_advance(nanoseconds);
}

}  // namespace host

int32_t clock_seconds() {
    int64_t seconds;
    if (host::clock_is_virtual()) {
        seconds = *host::machine().config.virtual_clock + host::virtual_clock_nanoseconds() / 1'000'000'000;
    } else {
        seconds = static_cast<int64_t>(std::time(nullptr));
    }
    // The calendar clock is 32 bits wide; keep its low bits as the system would.
    return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}
