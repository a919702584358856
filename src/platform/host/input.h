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

// Front ends call these to hand host input to the simulated machine.
void keyboard_push(uint8_t code);

}  // namespace host
