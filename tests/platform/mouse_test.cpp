/*
 * Checks how the pointer position and button bits follow the host's mouse on the two kinds of
 * machine. Tests inject movement and buttons through the host functions and read the results from
 * the shared mouse_x and mouse_y. On the PC-98 these change when mouse_read() polls; on the PC/AT
 * a handler put in place by mouse_open() updates them as the host event arrives, with no poll.
 * Each test starts from a fresh machine, because the mouse state is global.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/machine.h"
#include "support/fresh.h"

namespace {

using host::MachineKind;
using host::MouseButton;

void fresh(MachineKind kind) {
    testing_support::fresh_machine(testing_support::config_for(kind));
    machine_identify();
}

// One step of a sequence: host input, then what the next mouse_read() must return and where it
// must leave the pointer. Steps build on each other, so x and y carry on from the rows before.
struct Poll {
    const char* what;
    std::function<void()> host_input;
    uint16_t bits;
    int16_t x, y;
};

void expect_polls(const std::vector<Poll>& polls) {
    for (const Poll& poll : polls) {
        SCOPED_TRACE(poll.what);
        // A row with nullptr polls without new input; calling its empty function would throw
        // std::bad_function_call.
        if (poll.host_input) poll.host_input();
        EXPECT_EQ(mouse_read(), poll.bits);
        EXPECT_EQ(mouse_x, poll.x);
        EXPECT_EQ(mouse_y, poll.y);
    }
}

TEST(Pc98BusMouse, ReadReportsMovementAndButtonChangesSinceThePreviousPoll) {
    fresh(MachineKind::pc98);
    host::mouse_host_moved(100, 100);
    host::mouse_host_moved(110, 100);  // gathered before the open, which resets the counters
    mouse_open();
    auto move = [](int x, int y) { return [x, y] { host::mouse_host_moved(x, y); }; };
    auto button = [](MouseButton b, bool down) { return [b, down] { host::mouse_host_button(b, down); }; };
    // The far move goes from the host's 115,97 to 430,399, which is 315 right and 302 down. At 127
    // a poll, x runs 325, 452, 579 and then 640, held at 639; y runs 197, 324 and then 451, held
    // at 399.
    expect_polls({
        {"open", nullptr, mouse_idle, 320, 200},
        {"move", move(115, 97), mouse_moved, 325, 197},
        {"left press", button(MouseButton::left, true), mouse_left_down | mouse_left_pressed, 325, 197},
        {"left held", nullptr, mouse_left_down | mouse_idle, 325, 197},
        {"right press, left release",
         [] {
             host::mouse_host_button(MouseButton::right, true);
             host::mouse_host_button(MouseButton::left, false);
         },
         mouse_right_down | mouse_left_released | mouse_right_pressed, 325, 197},
        {"right release", button(MouseButton::right, false), mouse_right_released, 325, 197},
        {"press and release between polls",
         [] {
             host::mouse_host_button(MouseButton::left, true);
             host::mouse_host_button(MouseButton::left, false);
         },
         mouse_idle, 325, 197},
        // Counts are latched a signed byte at a time; the rest comes with the next polls.
        {"far move", move(430, 399), mouse_moved, 452, 324},
        {"more of it", nullptr, mouse_moved, 579, 399},
        {"rest of it, against the edge", nullptr, mouse_moved, 639, 399},
        {"settled", nullptr, mouse_idle, 639, 399},
    });
}

TEST(Pc98BusMouse, PositionStaysOnTheScreen) {
    fresh(MachineKind::pc98);
    host::mouse_host_moved(639, 399);
    mouse_open();
    host::mouse_host_moved(0, 0);  // 639 left and 399 up from a pointer placed at 320,200
    // A signed byte holds at most 128 counts leftward, so crossing 320 columns takes three polls;
    // the later ones push on against the edge.
    for (int i = 0; i < 5; ++i) mouse_read();
    EXPECT_EQ(mouse_x, 0);
    EXPECT_EQ(mouse_y, 0);
}

std::vector<int> previous_handler_events;
void previous_handler(uint16_t events, int16_t, int16_t) { previous_handler_events.push_back(events); }

TEST(PcAtMouseDriver, HandlerTracksTheDriverPointerUntilClose) {
    fresh(MachineKind::pc_at);
    host::Mouse& mouse = host::machine().mouse;
    // Set before the open, so that mouse_open() has a handler to displace and mouse_close() one to
    // put back.
    mouse.handler = previous_handler;
    mouse.handler_events = host::mouse_event_left_press;
    previous_handler_events.clear();
    host::mouse_host_moved(0, 0);

    mouse_open();
    host::mouse_host_moved(100, 301);
    EXPECT_EQ(mouse_x, 100);
    EXPECT_EQ(mouse_y, 150);  // the driver has half the lines
    host::mouse_host_button(MouseButton::left, true);
    host::mouse_host_button(MouseButton::left, false);
    EXPECT_TRUE(previous_handler_events.empty());

    mouse_close();
    // The restored mask holds left presses alone, so this move is not reported and the press after
    // it gives the single event.
    host::mouse_host_moved(200, 200);
    host::mouse_host_button(MouseButton::left, true);
    EXPECT_EQ(mouse_x, 100);
    EXPECT_EQ(mouse_y, 150);
    EXPECT_EQ(previous_handler_events, std::vector<int>{host::mouse_event_left_press});
}

TEST(PcAtMouseDriver, WithoutADriverNothingIsTracked) {
    fresh(MachineKind::pc_at);
    host::machine().mouse.driver_present = false;
    host::mouse_host_moved(0, 0);
    mouse_open();
    host::mouse_host_moved(300, 300);
    host::mouse_host_button(MouseButton::right, true);
    EXPECT_EQ(mouse_x, 0);
    EXPECT_EQ(mouse_y, 0);
    mouse_close();
}

}  // namespace
