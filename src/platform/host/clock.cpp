/*
 * Keeps one process-wide count of simulated nanoseconds, which waits and timed work push forward;
 * machine_reset winds it back to zero by advancing it by its own negative.
 */
#include "platform/host/clock.h"

#include <atomic>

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
