#include "platform/clock.h"

#include <ctime>

#include "platform/host/clock.h"
#include "platform/host/machine_state.h"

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
