// Placeholder operations; the frame loop issue fills them in.
#include "platform/mouse.h"

std::atomic<int16_t> mouse_x{0};
std::atomic<int16_t> mouse_y{0};

void mouse_open() {}
void mouse_close() {}
uint16_t mouse_read() { return mouse_idle; }
