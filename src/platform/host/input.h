#pragma once
#include <cstdint>
#include <deque>

namespace host {

// DOS character codes waiting to be read; function and cursor keys are 0 then their second byte.
struct Keyboard {
    std::deque<uint8_t> buffer;
};

struct Mouse {
    bool driver_present = true;
};

enum class MouseButton { left, right };

// Front ends hand host input to the simulated machine through these, on the main thread.
void keyboard_push(uint8_t code);
// The host pointer's position in screen pixels, 0..639 x 0..399.
void mouse_host_moved(int x, int y);
void mouse_host_button(MouseButton button, bool down);

}  // namespace host
