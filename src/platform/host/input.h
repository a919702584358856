#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

namespace host {

// DOS character codes waiting to be read; function and cursor keys are 0 then their second byte.
struct Keyboard {
    std::deque<uint8_t> buffer;
    // Host input has been taken in since the keyboard was last polled.
    bool taken_in = false;
};

// Events a PC/AT mouse driver reports to an installed handler.
inline constexpr uint16_t mouse_event_move = 0x01;
inline constexpr uint16_t mouse_event_left_press = 0x02;
inline constexpr uint16_t mouse_event_left_release = 0x04;
inline constexpr uint16_t mouse_event_right_press = 0x08;
inline constexpr uint16_t mouse_event_right_release = 0x10;

// Called by the driver for the events of its mask, with the pointer in driver coordinates.
using MouseEventHandler = void (*)(uint16_t events, int16_t x, int16_t y);

struct Mouse {
    // The host pointer, once a front end has told where it is, and the two button lines.
    bool host_position_known = false;
    int host_x = 0;
    int host_y = 0;
    bool left_down = false;
    bool right_down = false;

    // PC/AT: the mouse driver. Its pointer follows the host's at 0..639 x 0..199.
    bool driver_present = true;
    int16_t driver_x = 320;
    int16_t driver_y = 100;
    MouseEventHandler handler = nullptr;
    uint16_t handler_events = 0;

    // PC-98: the bus mouse interface's movement counts gathered since they were last read.
    int count_x = 0;
    int count_y = 0;

    // What mouse_open keeps for mouse_read and mouse_close.
    bool open = false;
    bool polled_left_down = false;
    bool polled_right_down = false;
    MouseEventHandler saved_handler = nullptr;
    uint16_t saved_handler_events = 0;
};

enum class MouseButton { left, right };

// Takes in what the front end has of host input, as the machine's interrupts would have while
// it waited: the frame's wait does so as it ends, so that the stop check after it sees the
// pointer and the keys of the same moment.
void input_take_in();
// For a poll of the keyboard: takes the input in unless that was done since the last poll.
void input_take_in_for_poll();

// Front ends hand host input to the simulated machine through these, on the main thread.
void keyboard_push(uint8_t code);
// How many more codes the keyboard buffer takes in now. The program reads one a frame, and a
// code 0 ends nothing: a front end whose input could come faster than that for ever (a pipe, a
// file, a device) reads no more of it than this, leaving the rest where it is until there is
// room, so that nothing is lost and the buffer does not grow without end.
size_t keyboard_room();
// The host pointer's position in screen pixels, 0..639 x 0..399. The first report only tells
// where the pointer is; each later one at another position is a movement.
void mouse_host_moved(int x, int y);
void mouse_host_button(MouseButton button, bool down);

}  // namespace host
