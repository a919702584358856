#include "platform/host/retrace_source.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/host/clock.h"
#include "platform/host/machine_state.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// Every real-time retrace lies on one grid from this instant, so that the counting thread and a
// wait without counting agree on when the display refreshes, and nothing drifts.
const Clock::time_point epoch = Clock::now();

std::chrono::nanoseconds period() {
    return std::chrono::nanoseconds(refresh_period_nanoseconds(machine().config.machine));
}

Clock::time_point next_retrace_after(Clock::time_point now, std::chrono::nanoseconds period) {
    return epoch + ((now - epoch) / period + 1) * period;
}

RetraceHandler armed_handler = nullptr;

// Real time: the thread that calls the handler on each deadline.
struct Ticker {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<uint32_t> retraces{0};  // retraces the thread has passed, for waits to block on

    void run(RetraceHandler handler, std::chrono::nanoseconds period) {
        Clock::time_point deadline = next_retrace_after(Clock::now(), period);
        std::unique_lock lock(mutex);
        while (!wake.wait_until(lock, deadline, [this] { return stopping; })) {
            handler();
            retraces.fetch_add(1);
            retraces.notify_all();
            deadline += period;
            // After a stall (a suspended host) the missed retraces are gone, as on a real display;
            // counting them now would only make a burst of frames.
            Clock::time_point now = Clock::now();
            if (deadline < now) deadline = next_retrace_after(now, period);
        }
    }

    void start(RetraceHandler handler, std::chrono::nanoseconds period) {
        stopping = false;
        thread = std::thread([this, handler, period] { run(handler, period); });
    }

    void stop() {
        if (!thread.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
};

Ticker ticker;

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

void retrace_source_arm(RetraceHandler handler) {
    retrace_source_disarm();
    armed_handler = handler;
    if (!clock_is_virtual()) ticker.start(handler, period());
}

void retrace_source_disarm() {
    ticker.stop();
    armed_handler = nullptr;
}

void retrace_source_wait() {
    if (clock_is_virtual()) {
        virtual_clock_advance(period().count());
        if (armed_handler) armed_handler();
    } else if (ticker.thread.joinable()) {
        uint32_t seen = ticker.retraces.load();
        ticker.retraces.wait(seen);
    } else {
        std::this_thread::sleep_until(next_retrace_after(Clock::now(), period()));
    }
}

}  // namespace host
