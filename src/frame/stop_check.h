#pragma once
#include <cstdint>

// Where the pointer was at the first check; movement is measured from there for the whole run.
extern uint16_t mouse_origin_set;
extern int16_t mouse_origin_x;
extern int16_t mouse_origin_y;
// Calendar second of the first check in timed mode, once `time_start_set` is 1. A flag of its own:
// second 0 is a second like any other on this host's clocks (a virtual one starting there, or the
// calendar's wrap), and a start found there would otherwise not count.
extern uint16_t time_start_set;
extern int32_t time_start;

inline constexpr uint16_t stop_none = 0;
inline constexpr uint16_t stop_by_user = 1;     // a key other than backspace, or the mouse
inline constexpr uint16_t stop_quietly = 2;     // backspace, or the time limit

// Decides before every frame whether the run ends.
uint16_t stop_check();
// 1 once the time limit has passed in timed mode, else 0.
uint16_t time_check();

// Back to the state before the first check.
void stop_check_reset();
