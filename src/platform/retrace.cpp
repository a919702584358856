#include "platform/retrace.h"

#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/host/retrace_source.h"
#include "platform/host/termination.h"

RetraceCount retrace_count;
RetraceThinStep retrace_thin_step;

namespace {

bool counting = false;

// At 31 kHz the PC-98 refreshes at 70 Hz instead of about 56; leaving out the retraces whose
// step carries keeps frames close to their usual length.
constexpr uint16_t thin_step_31k = 13311;

using Counted = RetraceCount::Counted;

// Every retrace since the last count adds the step to the accumulator and is counted unless that
// addition carries. A step below 65536 carries at most once per retrace, so the carries over
// many retraces are those of one addition of all their steps.
Counted count_retraces(Counted c, uint32_t now, uint16_t step) {
    uint64_t passed = static_cast<uint32_t>(now - c.up_to);
    uint64_t sum = c.accumulator + passed * step;
    uint64_t uncounted = sum >> 16;
    return {static_cast<uint16_t>(c.count + (passed - uncounted)), static_cast<uint16_t>(sum), now};
}

// True once the run is asked to end from outside. Whatever a frame still waits for has then passed:
// the count is set past any target, so the next check comes at once even with thousands of
// retraces a frame.
bool cut_short_when_asked_to_end() {
    if (host::termination_signal() == 0) return false;
    retrace_count = 0xFFFF;
    return true;
}

}  // namespace

uint16_t RetraceCount::load() const {
    if (counting) state_ = count_retraces(state_, host::retraces_begun(), retrace_thin_step);
    return state_.count;
}

RetraceCount& RetraceCount::operator=(uint16_t value) {
    // The accumulator goes on across a store: count up to now under the step in force.
    load();
    state_.count = value;
    return *this;
}

RetraceThinStep& RetraceThinStep::operator=(uint16_t step) {
    retrace_count.load();  // the retraces already begun were counted under the old step
    step_ = step;
    return *this;
}

void retrace_start() {
    if (counting) {
        retrace_count = 0;
        return;
    }
    bool fast_scan = host::machine().config.machine == host::MachineKind::pc98_31k;
    retrace_thin_step = fast_scan ? thin_step_31k : 0;
    retrace_count.state_ = {0, 0, host::retraces_begun()};
    counting = true;
}

void retrace_stop() {
    if (!counting) return;
    retrace_count.load();  // what began before the stop still counts
    counting = false;
}

void retrace_wait() {
    if (cut_short_when_asked_to_end()) return;
    if (!counting) {
        host::retrace_source_wait();
        return;
    }
    // A retrace that the thinning leaves out does not change the count: wait for the next one.
    uint16_t seen = retrace_count.load();
    do host::retrace_source_wait();
    while (retrace_count.load() == seen && host::termination_signal() == 0);
}

void retrace_wait_until(uint16_t target) {
    for (;;) {
        if (cut_short_when_asked_to_end()) return;
        // The grid is read before the count: a retrace that begins between the two is then in
        // the count but not in `begun`, and the wait below ends one early (and goes round once
        // more) instead of one late.
        uint32_t begun = host::retraces_begun();
        uint16_t now = retrace_count.load();
        if (now >= target) {
            host::input_take_in();
            return;
        }
        if (!counting) {
            // Nothing counts, so the count would never reach the target: one retrace, as
            // retrace_wait gives.
            host::retrace_source_wait();
            host::input_take_in();
            return;
        }
        // A retrace adds one at most, so none before the one that could reach the target ends
        // the wait; one that the thinning leaves out only means sleeping on.
        host::retrace_source_wait_until(begun + (target - now));
    }
}
