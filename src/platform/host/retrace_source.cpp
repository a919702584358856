#include "platform/host/retrace_source.h"

#include <algorithm>
#include <atomic>
#include <ctime>

#include "platform/host/clock.h"
#include "platform/host/machine_state.h"
#include "platform/host/termination.h"

namespace host {
namespace {

constexpr int64_t nanoseconds_per_second = 1'000'000'000;

int64_t monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * nanoseconds_per_second + now.tv_nsec;
}

// Real-time retraces lie on one grid from the first time anyone asks, so that every wait agrees
// on when the display refreshes, and nothing drifts.
int64_t grid_origin() {
    static const int64_t origin = monotonic_nanoseconds();
    return origin;
}

// How far the program is ahead of the steady clock (real time only): a wait owed is taken as
// slept, and what follows it counts the retraces from the instant the wait would have ended. The
// next sleep pays it off. Read wherever the retraces are counted.
std::atomic<int64_t> owed{0};

int64_t real_since_origin() { return monotonic_nanoseconds() - grid_origin(); }

int64_t since_origin() {
    if (clock_is_virtual()) return virtual_clock_nanoseconds();
    return real_since_origin() + owed.load();
}

int64_t period() { return refresh_period_nanoseconds(machine().config.machine); }

// A request to end interrupts the sleep when its signal lands on this thread; landing on another
// one, it is seen at the latest after this long.
constexpr int64_t longest_sleep = nanoseconds_per_second / 4;

// An absolute deadline: a wait costs one wake of the waiting thread and no more, and a late wake
// does not push the next deadline back.
void sleep_until_monotonic(int64_t deadline) {
    while (termination_signal() == 0) {
        int64_t now = monotonic_nanoseconds();
        if (now >= deadline) return;
        int64_t until = std::min(deadline, now + longest_sleep);
        timespec at{static_cast<time_t>(until / nanoseconds_per_second),
                    static_cast<long>(until % nanoseconds_per_second)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }
}

}  // namespace

int64_t refresh_period_nanoseconds(MachineKind kind) {
    switch (kind) {
        case MachineKind::pc98:
        case MachineKind::pc98_hires: return 17'724'211;  // 56.42 Hz
        case MachineKind::pc98_31k: return 14'285'714;    // 70 Hz
        case MachineKind::pc_at:
        case MachineKind::unsupported: break;
    }
    return 14'268'185;  // 70.086 Hz, VGA 640x400
}

uint32_t retraces_begun() { return static_cast<uint32_t>(static_cast<uint64_t>(since_origin() / period())); }

namespace {

// Sleeps until `next` (since the origin) has come on the steady clock, which pays off what was
// owed: the program is no longer ahead. Cut short by a request to end, it stays as far ahead as
// it still is, so that no count goes back.
void sleep_until(int64_t next) {
    const int64_t reached = since_origin();
    sleep_until_monotonic(grid_origin() + next);
    owed.store(std::max<int64_t>(0, reached - real_since_origin()));
}

void move_on(int64_t now, int64_t next) {
    if (clock_is_virtual()) {
        virtual_clock_advance(next - now);
    } else {
        sleep_until(next);
    }
}

}  // namespace

void retrace_source_wait_owed() {
    if (clock_is_virtual()) {
        retrace_source_wait();
        return;
    }
    // A wait already owed is slept first: only one is carried at a time.
    if (owed.load() > 0) sleep_until(since_origin());
    const int64_t now = since_origin();
    owed.store(owed.load() + (now / period() + 1) * period() - now);
}

void retrace_source_wait() {
    int64_t now = since_origin();
    move_on(now, (now / period() + 1) * period());
}

void retrace_source_wait_until(uint32_t retrace) {
    int64_t now = since_origin();
    uint32_t ahead = retrace - static_cast<uint32_t>(static_cast<uint64_t>(now / period()));
    if (ahead == 0 || ahead >= uint32_t{1} << 31) return;  // begun already
    move_on(now, (now / period() + int64_t{ahead}) * period());
}

void retrace_source_reset() { owed.store(0); }

}  // namespace host
