#include "platform/host/input.h"

#include "platform/host/machine_state.h"

namespace host {

void keyboard_push(uint8_t code) { machine().keyboard.buffer.push_back(code); }

// Placeholders; the frame loop issue routes these to the PC/AT driver or the PC-98 bus mouse.
void mouse_host_moved(int, int) {}
void mouse_host_button(MouseButton, bool) {}

}  // namespace host
