#pragma once
#include <cstdint>

namespace host {

// Virtual time: a simulated clock that moves only when a wait moves it on, or work that takes
// time on the machine (work_takes) does.
bool clock_is_virtual();
void virtual_clock_advance(int64_t nanoseconds);
int64_t virtual_clock_nanoseconds();  // since the configured start second

// Work that takes time on the machine: in virtual time it moves the simulated clock on by that
// much, so that time passes even where nothing waits; in real time it has taken its time already.
void work_takes(int64_t nanoseconds);

}  // namespace host
