#include "platform/retrace.h"

#include "platform/host/clock.h"
#include "platform/host/machine_state.h"
#include "platform/host/retrace_source.h"

std::atomic<uint16_t> retrace_count{0};
std::atomic<uint16_t> retrace_thin_step{0};

namespace {

bool counting = false;
// Touched only by the counting side, once per retrace.
uint16_t thin_accumulator = 0;

// At 31 kHz the PC-98 refreshes at 70 Hz instead of about 56; leaving out the retraces whose
// step carries keeps frames close to their usual length.
constexpr uint16_t thin_step_31k = 13311;

void count_retrace() {
    uint32_t sum = uint32_t{thin_accumulator} + retrace_thin_step.load(std::memory_order_relaxed);
    thin_accumulator = static_cast<uint16_t>(sum);
    if (sum > 0xFFFFu) return;
    retrace_count.fetch_add(1);
    retrace_count.notify_all();
}

}  // namespace

void retrace_start() {
    retrace_count = 0;
    if (counting) return;
    bool fast_scan = host::machine().config.machine == host::MachineKind::pc98_31k;
    retrace_thin_step = fast_scan ? thin_step_31k : 0;
    thin_accumulator = 0;
    counting = true;
    host::retrace_source_arm(count_retrace);
}

void retrace_stop() {
    if (!counting) return;
    host::retrace_source_disarm();
    counting = false;
}

void retrace_wait() {
    if (!counting) {
        host::retrace_source_wait();
        return;
    }
    uint16_t seen = retrace_count.load();
    if (host::clock_is_virtual()) {
        // Nothing else moves simulated time, so let retraces happen until one is counted.
        while (retrace_count.load() == seen) host::retrace_source_wait();
    } else {
        retrace_count.wait(seen);
    }
}
