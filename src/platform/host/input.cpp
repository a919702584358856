#include "platform/host/input.h"

#include "platform/host/machine_state.h"

namespace host {

void keyboard_push(uint8_t code) { machine().keyboard.buffer.push_back(code); }

}  // namespace host
