#pragma once
#include <atomic>
#include <cstdint>

// Counted vertical retraces; the counting side only increments it, the frame loop clears it.
extern std::atomic<uint16_t> retrace_count;
// PC-98: added to an accumulator at every retrace; a carry leaves that retrace uncounted.
extern std::atomic<uint16_t> retrace_thin_step;

void retrace_start();
void retrace_stop();
// Returns once retrace_count has changed (or, without counting, at the next retrace).
void retrace_wait();
