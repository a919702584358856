// Placeholder operations; the frame loop issue fills them in.
#include "platform/retrace.h"

std::atomic<uint16_t> retrace_count{0};
std::atomic<uint16_t> retrace_thin_step{0};

void retrace_start() { retrace_count = 0; }
void retrace_stop() {}
void retrace_wait() { ++retrace_count; }
