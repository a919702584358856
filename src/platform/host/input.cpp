/*
 * Turns host input into the state of the simulated keyboard and mouse. Front ends push keys,
 * positions and buttons in while the presenter is pumped; the mouse functions update the stored
 * state first and then call the installed handler, so it sees the new position. Everything lives
 * in the machine, so a reset clears it.
 */
#include "platform/host/input.h"

#include <algorithm>
#include <utility>

#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/screen.h"

namespace host {
namespace {

void driver_report(Mouse& mouse, uint16_t event) {
    if (mouse.handler && (mouse.handler_events & event)) {
        mouse.handler(event, mouse.driver_x, mouse.driver_y);
    }
}

// The interface's counters are narrow; keep the gathered sum within what an int16 can carry.
int gather(int count, int delta) { return std::clamp(count + delta, -32768, 32767); }

}  // namespace

void input_take_in() {
    presenter().pump_input();
    machine().keyboard.taken_in = true;
}

void input_take_in_for_poll() {
    Keyboard& keyboard = machine().keyboard;
    // The exchange clears the flag: the first poll after input_take_in skips the pump, and a
    // second poll before the next one pumps.
    if (!std::exchange(keyboard.taken_in, false)) presenter().pump_input();
}

void keyboard_push(uint8_t code) { machine().keyboard.buffer.push_back(code); }

size_t keyboard_room() {
    constexpr size_t capacity = 256;
    const size_t waiting = machine().keyboard.buffer.size();
    // keyboard_push does not check the limit, so the buffer can hold more than 256 codes; the test
    // keeps the unsigned subtraction from wrapping.
    return waiting < capacity ? capacity - waiting : 0;
}

void mouse_host_moved(int x, int y) {
    Mouse& mouse = machine().mouse;
    x = std::clamp(x, 0, screen_width - 1);
    y = std::clamp(y, 0, screen_height - 1);
    bool first = !mouse.host_position_known;
    int dx = x - mouse.host_x;
    int dy = y - mouse.host_y;
    mouse.host_position_known = true;
    mouse.host_x = x;
    mouse.host_y = y;
    // The PC/AT driver's pointer has half the screen's lines.
    mouse.driver_x = static_cast<int16_t>(x);
    mouse.driver_y = static_cast<int16_t>(y / 2);
    // Counting the first report would add a false jump from the initial 0, 0 to wherever the
    // pointer happens to be.
    if (first || (dx == 0 && dy == 0)) return;
    mouse.count_x = gather(mouse.count_x, dx);
    mouse.count_y = gather(mouse.count_y, dy);
    driver_report(mouse, mouse_event_move);
}

void mouse_host_button(MouseButton button, bool down) {
    Mouse& mouse = machine().mouse;
    bool left = button == MouseButton::left;
    bool& line = left ? mouse.left_down : mouse.right_down;
    // A repeated report of the same state raises no second press or release event.
    if (line == down) return;
    line = down;
    uint16_t event = left ? (down ? mouse_event_left_press : mouse_event_left_release)
                          : (down ? mouse_event_right_press : mouse_event_right_release);
    driver_report(mouse, event);
}

}  // namespace host
