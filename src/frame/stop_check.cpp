#include "frame/stop_check.h"

#include "control/settings.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace {

// Before the first check: neither the pointer's place nor the start of the time is known yet.
// stop_check_reset puts the same values back.
constexpr uint16_t initial_mouse_origin_set = 0;
constexpr int16_t initial_mouse_origin_x = 0;
constexpr int16_t initial_mouse_origin_y = 0;
constexpr uint16_t initial_time_start_set = 0;
constexpr int32_t initial_time_start = 0;

}  // namespace

uint16_t mouse_origin_set = initial_mouse_origin_set;
int16_t mouse_origin_x = initial_mouse_origin_x;
int16_t mouse_origin_y = initial_mouse_origin_y;
uint16_t time_start_set = initial_time_start_set;
int32_t time_start = initial_time_start;

namespace {

constexpr uint16_t backspace = 8;
constexpr int64_t movement_threshold_squared = 10 * 10;

bool pointer_moved_away() {
    int64_t dx = int64_t{mouse_x} - mouse_origin_x;
    int64_t dy = int64_t{mouse_y} - mouse_origin_y;
    return dx * dx + dy * dy > movement_threshold_squared;
}

}  // namespace

uint16_t stop_check() {
    if (mouse_origin_set == 0) {
        mouse_origin_x = mouse_x;
        mouse_origin_y = mouse_y;
        mouse_origin_set = 1;
    }
    // Every test runs at every call, so a key is consumed even when the mouse already decided;
    // a later test overrides an earlier one.
    uint16_t result = stop_none;
    // The PC/AT driver reports presses through the position its handler stores.
    if (machine_is_pc98() && (mouse_read() & (mouse_left_pressed | mouse_right_pressed))) {
        result = stop_by_user;
    }
    if (pointer_moved_away()) result = stop_by_user;
    uint16_t key = console_poll_key();
    if (key == backspace) {
        result = stop_quietly;
    } else if (key != 0) {
        result = stop_by_user;
    }
    if (time_check() == 1) result = stop_quietly;
    return result;
}

uint16_t time_check() {
    if (timed_mode == 0) return 0;
    if (time_start_set == 0) {
        time_start = clock_seconds();
        time_start_set = 1;
        return 0;
    }
    // A clock set back gives a negative time, below every limit.
    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(clock_seconds()) -
                                           static_cast<uint32_t>(time_start));
    return elapsed >= int32_t{time_limit} ? 1 : 0;
}

void stop_check_reset() {
    mouse_origin_set = initial_mouse_origin_set;
    mouse_origin_x = initial_mouse_origin_x;
    mouse_origin_y = initial_mouse_origin_y;
    time_start_set = initial_time_start_set;
    time_start = initial_time_start;
}
