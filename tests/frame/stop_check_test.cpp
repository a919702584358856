#include "frame/stop_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "control/settings.h"
#include "platform/host/clock.h"
#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/retrace.h"
#include "support/fresh.h"
#include "support/recording_presenter.h"

namespace {

using host::MachineKind;
using host::MouseButton;

constexpr int64_t second = 1'000'000'000;

void fresh(MachineKind kind, std::optional<int64_t> clock_start = std::nullopt) {
    host::Config config = testing_support::config_for(kind);
    if (clock_start) config.virtual_clock = *clock_start;
    testing_support::fresh_machine(config);
    machine_identify();
}

// What may be pending at a check. The button and the movement go through the PC-98 bus mouse.
struct Pending {
    const char* name;
    bool time_up;
    int key;  // -1: none
    bool button;
    bool movement;
    uint16_t expected;
};

class StopPriority : public testing::TestWithParam<Pending> {};

TEST_P(StopPriority, LaterTestWinsAndEveryTestRuns) {
    const Pending& p = GetParam();
    fresh(MachineKind::pc98);
    timed_mode = p.time_up ? 1 : 0;
    time_limit = 0;
    host::mouse_host_moved(320, 200);
    mouse_open();
    ASSERT_EQ(stop_check(), 0);

    if (p.key >= 0) host::keyboard_push(static_cast<uint8_t>(p.key));
    if (p.button) host::mouse_host_button(MouseButton::right, true);
    if (p.movement) host::mouse_host_moved(300, 180);
    EXPECT_EQ(stop_check(), p.expected);
    // The key is read even when the mouse or the clock has already decided.
    EXPECT_TRUE(host::machine().keyboard.buffer.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopPriority,
    testing::Values(Pending{"nothing", false, -1, false, false, 0},
                    Pending{"movement", false, -1, false, true, 1},
                    Pending{"button", false, -1, true, false, 1},
                    Pending{"key", false, 'x', false, false, 1},
                    Pending{"backspace", false, 8, false, false, 2},
                    Pending{"backspace_and_movement", false, 8, false, true, 2},
                    Pending{"key_and_button", false, ' ', true, false, 1},
                    Pending{"time_limit", true, -1, false, false, 2},
                    Pending{"time_limit_and_key", true, 'x', false, false, 2},
                    Pending{"time_limit_and_button", true, -1, true, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct Movement {
    int16_t origin_x, origin_y, x, y;
    uint16_t expected;
};

class MovementThreshold : public testing::TestWithParam<Movement> {};

TEST_P(MovementThreshold, StopsBeyondTenUnitsFromTheFirstCheck) {
    const Movement& m = GetParam();
    fresh(MachineKind::pc_at);
    mouse_x = m.origin_x;
    mouse_y = m.origin_y;
    ASSERT_EQ(stop_check(), 0);
    mouse_x = m.x;
    mouse_y = m.y;
    EXPECT_EQ(stop_check(), m.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovementThreshold,
    testing::Values(Movement{100, 50, 110, 50, 0},   // 10 along one axis
                    Movement{100, 50, 100, 40, 0},
                    Movement{100, 50, 106, 58, 0},   // 6 and 8: exactly 10 away
                    Movement{100, 50, 94, 42, 0},
                    Movement{100, 50, 110, 51, 1},   // 10 and 1: just beyond
                    Movement{100, 50, 92, 43, 1},
                    Movement{100, 50, 300, 50, 1},   // far in one frame
                    // Squares too large for 32 bits.
                    Movement{-32768, 32767, 32767, -32768, 1}));

TEST(StopCheck, FunctionKeyStopsAtTheSecondCheck) {
    fresh(MachineKind::pc_at);
    host::keyboard_push(0);
    host::keyboard_push(0x3B);
    EXPECT_EQ(stop_check(), 0);
    EXPECT_EQ(stop_check(), 1);
}

TEST(StopCheck, MovementIsMeasuredFromTheFirstCheckOnly) {
    fresh(MachineKind::pc_at);
    mouse_x = 50;
    ASSERT_EQ(stop_check(), 0);
    mouse_x = 58;
    ASSERT_EQ(stop_check(), 0);
    mouse_x = 66;  // 8 from the last check, 16 from the first
    EXPECT_EQ(stop_check(), 1);
}

// Host input comes in as the frame's wait ends, as the machine's interrupts bring it during the
// wait: a pointer moved meanwhile ends the run at the next check, as a key pressed meanwhile does.
TEST(StopCheck, InputDuringTheFramesWaitIsSeenAtTheNextCheck) {
    for (MachineKind kind : {MachineKind::pc_at, MachineKind::pc98}) {
        for (bool key : {true, false}) {
            SCOPED_TRACE(testing::Message() << (kind == MachineKind::pc98 ? "PC-98, " : "PC/AT, ") << (key ? "key" : "movement"));
            fresh(kind, 0);
            testing_support::RecordingPresenter input;
            host::mouse_host_moved(320, 200);  // where the pointer rests
            mouse_open();
            retrace_start();
            ASSERT_EQ(stop_check(), 0);
            input.on_pump_input = [key] { key ? host::keyboard_push('x') : host::mouse_host_moved(400, 200); };
            retrace_count = 0;
            retrace_wait_until(1);
            EXPECT_EQ(stop_check(), stop_by_user);
            retrace_stop();
            mouse_close();
        }
    }
}

// PC/AT: nothing stores a position before the first driver event, so the origin is 0,0 and the
// first event of any kind usually ends the run.
struct FirstEvent {
    const char* name;
    bool driver_present;
    int pointer_x, pointer_y;  // where the host pointer is, in screen pixels
    bool press;                // press a button there, or else move to (move_x, move_y)
    int move_x, move_y;
    uint16_t expected;
};

class PcAtFirstMouseEvent : public testing::TestWithParam<FirstEvent> {};

TEST_P(PcAtFirstMouseEvent, StoresTheDriverPositionInPlaceOfZero) {
    const FirstEvent& e = GetParam();
    fresh(MachineKind::pc_at);
    host::machine().mouse.driver_present = e.driver_present;
    host::mouse_host_moved(e.pointer_x, e.pointer_y);
    mouse_open();
    ASSERT_EQ(stop_check(), 0);
    if (e.press) {
        host::mouse_host_button(MouseButton::left, true);
    } else {
        host::mouse_host_moved(e.move_x, e.move_y);
    }
    EXPECT_EQ(stop_check(), e.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcAtFirstMouseEvent,
    testing::Values(FirstEvent{"press_mid_screen", true, 320, 200, true, 0, 0, 1},
                    FirstEvent{"press_near_corner", true, 6, 16, true, 0, 0, 0},   // driver 6,8
                    FirstEvent{"press_just_past", true, 6, 18, true, 0, 0, 1},     // driver 6,9
                    FirstEvent{"move_near_corner", true, 0, 0, false, 10, 1, 0},   // driver 10,0
                    FirstEvent{"move_just_past", true, 0, 0, false, 10, 2, 1},     // driver 10,1
                    FirstEvent{"no_driver", false, 320, 200, true, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StopCheck, Pc98ButtonHeldAtOpenCountsAsAPress) {
    for (MouseButton button : {MouseButton::left, MouseButton::right}) {
        fresh(MachineKind::pc98);
        host::mouse_host_button(button, true);
        mouse_open();
        EXPECT_EQ(stop_check(), 1);
        // Still held at the next check: no new press.
        EXPECT_EQ(stop_check(), 0);
    }
}

struct Timing {
    const char* name;
    int64_t clock_start;  // calendar second the virtual clock starts at
    uint16_t limit;
    int64_t later;        // nanoseconds between the first and the second check
    uint16_t expected;
};

class TimeLimit : public testing::TestWithParam<Timing> {};

TEST_P(TimeLimit, EndsOnceTheLimitHasPassedSinceTheFirstCheck) {
    const Timing& t = GetParam();
    fresh(MachineKind::pc_at, t.clock_start);
    timed_mode = 1;
    time_limit = t.limit;
    ASSERT_EQ(stop_check(), 0);
    EXPECT_EQ(time_start_set, 1);
    host::virtual_clock_advance(t.later);
    EXPECT_EQ(stop_check(), t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeLimit,
    testing::Values(Timing{"limit_0_at_once", 1'000'000'000, 0, 0, 2},
                    Timing{"short_of_60", 1'000'000'000, 60, 60 * second - 1, 0},
                    Timing{"at_60", 1'000'000'000, 60, 60 * second, 2},
                    Timing{"clock_set_back", 1'000'000'000, 0, -2 * second, 0},
                    // The 32-bit calendar clock wraps between the two checks.
                    Timing{"across_the_wrap", 2'147'483'640, 15, 20 * second, 2},
                    Timing{"limit_65535", 1'000'000'000, 65535, 65535 * second, 2},
                    // The first check at second 0 counts from there like any other.
                    Timing{"start_at_second_0", 0, 1, 1 * second, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StopCheck, TimedModeOffNeverReadsTheClock) {
    fresh(MachineKind::pc_at);
    time_limit = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stop_check(), 0);
        host::virtual_clock_advance(100 * second);
    }
    EXPECT_EQ(time_start_set, 0);
}

}  // namespace
