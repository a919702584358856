#include "platform/retrace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/host/clock.h"
#include "platform/host/machine_state.h"
#include "platform/host/retrace_source.h"
#include "platform/machine.h"
#include "support/fresh.h"
#include "support/recording_presenter.h"

namespace {

using host::MachineKind;

void fresh(MachineKind kind, bool virtual_time = true) {
    host::Config config = testing_support::config_for(kind);
    if (!virtual_time) config.virtual_clock.reset();
    testing_support::fresh_machine(config);
    machine_identify();
}

struct Thinning {
    const char* name;
    MachineKind kind;
    bool count_all;
    int uncounted;  // of 65536 retraces
};

class RetraceThinning : public testing::TestWithParam<Thinning> {};

TEST_P(RetraceThinning, LeavesOutTheRetracesWhoseStepCarries) {
    const Thinning& t = GetParam();
    // Looked at after every retrace, or only once all of them have passed: the same retraces count.
    for (bool look_each_time : {true, false}) {
        fresh(t.kind);
        retrace_start();
        if (t.count_all) retrace_thin_step = 0;
        int uncounted = 0;
        for (int i = 0; i < 65536; ++i) {
            uint16_t before = look_each_time ? retrace_count.load() : 0;
            host::retrace_source_wait();
            if (look_each_time && retrace_count == before) ++uncounted;
        }
        if (!look_each_time) uncounted = (65536 - retrace_count.load()) % 65536;  // the count wrapped once
        EXPECT_EQ(uncounted, t.uncounted) << (look_each_time ? "looked each time" : "looked once");
        retrace_stop();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetraceThinning,
    testing::Values(Thinning{"pc98_31k", MachineKind::pc98_31k, false, 13311},
                    Thinning{"pc98_31k_count_all", MachineKind::pc98_31k, true, 0},
                    Thinning{"pc98", MachineKind::pc98, false, 0},
                    Thinning{"pc_at", MachineKind::pc_at, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Retrace, ANewThinStepLeavesTheRetracesAlreadyBegunAsCounted) {
    fresh(MachineKind::pc98_31k);
    retrace_start();
    // From an empty accumulator the fifth step of 13311 is the first to carry.
    for (int i = 0; i < 5; ++i) host::retrace_source_wait();
    retrace_thin_step = 0;
    for (int i = 0; i < 5; ++i) host::retrace_source_wait();
    EXPECT_EQ(retrace_count, 9);
    retrace_stop();
}

TEST(Retrace, CounterWrapsAndStartClearsIt) {
    fresh(MachineKind::pc_at);
    retrace_start();
    retrace_count = 65535;
    retrace_wait();
    EXPECT_EQ(retrace_count, 0);
    retrace_count = 9;
    retrace_start();  // already counting: only clears
    EXPECT_EQ(retrace_count, 0);
    retrace_wait();
    EXPECT_EQ(retrace_count, 1);
    retrace_stop();
}

TEST(Retrace, VirtualWaitsMoveTheClockOnePeriodEach) {
    fresh(MachineKind::pc98);
    const int64_t period = host::refresh_period_nanoseconds(MachineKind::pc98);
    retrace_count = 7;
    retrace_wait();  // not counting: waits for a retrace and counts nothing
    EXPECT_EQ(host::virtual_clock_nanoseconds(), period);
    EXPECT_EQ(retrace_count, 7);
    retrace_wait_until(9);  // likewise, rather than waiting for a count that never comes
    EXPECT_EQ(host::virtual_clock_nanoseconds(), 2 * period);
    EXPECT_EQ(retrace_count, 7);

    retrace_start();
    retrace_wait();
    EXPECT_EQ(host::virtual_clock_nanoseconds(), 3 * period);
    EXPECT_EQ(retrace_count, 1);
    retrace_stop();
    retrace_wait();
    EXPECT_EQ(retrace_count, 1);
}

TEST(Retrace, CalendarClockAdvancesWithTheRetraces) {
    fresh(MachineKind::pc_at);
    const int32_t start = clock_seconds();
    // 70.086 Hz: the 71st retrace is the first past one second.
    for (int i = 0; i < 70; ++i) retrace_wait();
    EXPECT_EQ(clock_seconds(), start);
    retrace_wait();
    EXPECT_EQ(clock_seconds(), start + 1);
}

struct WaitUntil {
    const char* name;
    MachineKind kind;
    uint16_t start, target;
};

class RetraceWaitUntil : public testing::TestWithParam<WaitUntil> {};

// One call ends where calling retrace_wait() while the count is short of the target ends: right
// after the retrace that reaches it, thinned retraces and the wrap of the count included.
TEST_P(RetraceWaitUntil, EndsWhereWaitingForEachCountEnds) {
    const WaitUntil& w = GetParam();
    auto run = [&w](bool at_once) {
        fresh(w.kind);
        retrace_start();
        for (int i = 0; i < 3; ++i) host::retrace_source_wait();  // an accumulator part filled
        retrace_count = w.start;
        if (at_once) {
            retrace_wait_until(w.target);
        } else {
            while (retrace_count.load() < w.target) retrace_wait();
        }
        std::pair<int64_t, uint16_t> end{host::virtual_clock_nanoseconds(), retrace_count.load()};
        retrace_stop();
        return end;
    };
    EXPECT_EQ(run(true), run(false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RetraceWaitUntil,
    testing::Values(WaitUntil{"pc_at_five", MachineKind::pc_at, 0, 5},
                    WaitUntil{"pc_at_reached", MachineKind::pc_at, 7, 5},
                    WaitUntil{"pc_at_zero", MachineKind::pc_at, 0, 0},
                    WaitUntil{"pc98_31k_thinned", MachineKind::pc98_31k, 0, 37},
                    WaitUntil{"pc98_31k_long", MachineKind::pc98_31k, 0, 32767},
                    WaitUntil{"pc98_wraps", MachineKind::pc98, 65534, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct PageSwitch {
    const char* name;
    MachineKind kind;
    int periods;  // retraces the switch waits for
};

class ViewPage : public testing::TestWithParam<PageSwitch> {};

TEST_P(ViewPage, ShowsThePageAndOnThePcAtWaitsForTheNextRetrace) {
    const PageSwitch& s = GetParam();
    fresh(s.kind);
    testing_support::RecordingPresenter presenter;
    retrace_start();
    gfx_view_page(1);
    EXPECT_EQ(host::machine().screen.view_page, 1);
    EXPECT_EQ(presenter.shown, std::vector<int>{1});
    EXPECT_EQ(host::virtual_clock_nanoseconds(), s.periods * host::refresh_period_nanoseconds(s.kind));
    EXPECT_EQ(retrace_count, s.periods);  // the counting sees that retrace too
    retrace_stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewPage,
                         testing::Values(PageSwitch{"pc_at", MachineKind::pc_at, 1},
                                         PageSwitch{"pc98", MachineKind::pc98, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Real time: the count follows the steady clock; waits sleep until the next retrace.
TEST(RealTimeRetrace, CountsWhileNobodyWaitsWaitsReturnOnEachCountAndStopEndsTheCounting) {
    fresh(MachineKind::pc_at, false);
    retrace_wait();  // without counting: the next retrace of the display, nothing counted
    EXPECT_EQ(retrace_count, 0);

    retrace_start();
    // 100 ms hold at least seven retrace starts of 14.3 ms; the sleep may only last longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(retrace_count, 6);
    retrace_start();  // already counting: clears, and counting goes on from there
    EXPECT_LE(retrace_count, 1);
    for (int i = 0; i < 3; ++i) {
        uint16_t before = retrace_count;
        retrace_wait();
        EXPECT_NE(retrace_count, before);
    }
    uint16_t before = retrace_count;
    gfx_view_page(0);
    EXPECT_NE(retrace_count, before);

    // A wait for many counts sleeps through them: the thread wakes a few times, not at each one.
    auto wakes = [] {
        std::ifstream status("/proc/thread-self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
        }
        return -1L;
    };
    long wakes_before = wakes();
    retrace_count = 0;
    retrace_wait_until(20);
    EXPECT_GE(retrace_count, 20);
    EXPECT_LE(wakes() - wakes_before, 5);

    // On the PC/AT the page switch's wait is owed, not slept: the frame's own wait pays it off in
    // the same wake. The retrace owed counts at once, and a frame still lasts its retraces.
    retrace_wait();
    auto frame_start = std::chrono::steady_clock::now();
    wakes_before = wakes();
    retrace_count = 0;
    gfx_view_page(1);
    EXPECT_GE(retrace_count, 1);
    retrace_wait_until(5);
    EXPECT_GE(retrace_count, 5);
    EXPECT_LE(wakes() - wakes_before, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - frame_start,
              std::chrono::nanoseconds(4 * host::refresh_period_nanoseconds(MachineKind::pc_at)));
    // A second switch before any wait first sleeps off the one owed.
    before = retrace_count;
    gfx_view_page(0);
    gfx_view_page(1);
    EXPECT_GE(static_cast<uint16_t>(retrace_count - before), 2);

    retrace_stop();
    uint16_t stopped = retrace_count;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // several refresh periods
    EXPECT_EQ(retrace_count, stopped);
}

// The PC/AT's page switch returns at a retrace's start, so work after it counts from there even
// though the wait is owed rather than slept: a period and a half of work passes one more retrace
// start, and frames of such work that wait for no retraces of their own (-w=0) follow each other
// every two periods, not every one and a half.
TEST(RealTimeRetrace, WorkAfterThePageSwitchCountsFromTheRetraceItWaitedFor) {
    fresh(MachineKind::pc_at, false);
    retrace_start();
    const auto period = std::chrono::nanoseconds(host::refresh_period_nanoseconds(MachineKind::pc_at));
    auto work = [&] {  // busy, as drawing is: no sleep that could pay off what is owed
        const auto end = std::chrono::steady_clock::now() + period * 3 / 2;
        while (std::chrono::steady_clock::now() < end) {
        }
    };
    retrace_wait();
    retrace_count = 0;
    gfx_view_page(1);
    work();
    EXPECT_GE(retrace_count, 2);

    constexpr int frames = 20;
    retrace_wait();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        retrace_count = 0;
        gfx_view_page(static_cast<uint16_t>(frame & 1));
        work();
        retrace_wait_until(0);
    }
    // The last frame's switch is still owed; the one before it took two periods at the least.
    EXPECT_GE(std::chrono::steady_clock::now() - start, period * (2 * frames - 1));
    retrace_stop();
}

}  // namespace
