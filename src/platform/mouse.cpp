/*
 * Tracks the pointer in two ways. On the PC/AT, mouse_open hooks an event handler that stores each
 * reported position, and mouse_close puts the earlier handler back. On the PC-98 the caller polls
 * mouse_read, which adds the movement counts to the position and finds presses and releases by
 * comparing with the previous poll. The branch depends on machine_is_pc98, so machine_identify
 * must come first.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/host/machine_state.h"
#include "platform/machine.h"

int16_t mouse_x = 0;
int16_t mouse_y = 0;

namespace {

constexpr uint16_t tracked_events = host::mouse_event_move | host::mouse_event_left_press |
                                    host::mouse_event_left_release |
                                    host::mouse_event_right_press |
                                    host::mouse_event_right_release;

// PC/AT: the driver calls this at every event; only where the pointer is matters.
void track_pointer(uint16_t, int16_t x, int16_t y) {
    mouse_x = x;
    mouse_y = y;
}

// PC-98: the interface latches each count as a signed byte; what does not fit waits for the
// next read, so the pointer still ends up where the host's is.
int latch_count(int& count) {
    // A count of 300 is handed out as 127, 127 and 46 over three reads.
    int latched = std::clamp(count, -128, 127);
    count -= latched;
    return latched;
}

int16_t moved_within(int16_t position, int delta, int high) {
    return static_cast<int16_t>(std::clamp(position + delta, 0, high));
}

}  // namespace

void mouse_open() {
    host::Mouse& mouse = host::machine().mouse;
    if (machine_is_pc98()) {
        mouse_x = 320;
        mouse_y = 200;
        mouse.polled_left_down = false;
        mouse.polled_right_down = false;
        // Movement counted before the opening must not shift the pointer from its start in the
        // middle.
        mouse.count_x = 0;
        mouse.count_y = 0;
    } else {
        // A second open must not save again: track_pointer would then be recorded as the saved
        // handler, and mouse_close could not bring the earlier one back.
        if (!mouse.driver_present || mouse.open) return;
        mouse.saved_handler = mouse.handler;
        mouse.saved_handler_events = mouse.handler_events;
        mouse.handler = track_pointer;
        mouse.handler_events = tracked_events;
    }
    mouse.open = true;
}

void mouse_close() {
    host::Mouse& mouse = host::machine().mouse;
    if (!mouse.open) return;
    if (!machine_is_pc98()) {
        mouse.handler = mouse.saved_handler;
        mouse.handler_events = mouse.saved_handler_events;
    }
    mouse.open = false;
}

uint16_t mouse_read() {
    host::Mouse& mouse = host::machine().mouse;
    int dx = latch_count(mouse.count_x);
    int dy = latch_count(mouse.count_y);
    mouse_x = moved_within(mouse_x, dx, host::screen_width - 1);
    mouse_y = moved_within(mouse_y, dy, host::screen_height - 1);

    bool left = mouse.left_down;
    bool right = mouse.right_down;
    uint16_t bits = 0;
    if (left) bits |= mouse_left_down;
    if (right) bits |= mouse_right_down;
    if (dx != 0 || dy != 0) bits |= mouse_moved;
    if (left && !mouse.polled_left_down) bits |= mouse_left_pressed;
    if (!left && mouse.polled_left_down) bits |= mouse_left_released;
    if (right && !mouse.polled_right_down) bits |= mouse_right_pressed;
    if (!right && mouse.polled_right_down) bits |= mouse_right_released;
    // Idle means no movement and no button change, so a held button still counts: left going down
    // gives 0x11, and the next poll with it held still gives 0x09.
    if ((bits & ~(mouse_left_down | mouse_right_down)) == 0) bits |= mouse_idle;
    mouse.polled_left_down = left;
    mouse.polled_right_down = right;
    return bits;
}
