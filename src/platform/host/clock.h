#pragma once
#include <cstdint>

namespace host {

// Virtual time: a simulated clock that only moves when a wait advances it.
bool clock_is_virtual();
void virtual_clock_advance(int64_t nanoseconds);
int64_t virtual_clock_nanoseconds();  // since the configured start second

}  // namespace host
