#pragma once
#include <cstdint>

// A block of `bytes` bytes from the heap, or nullptr when there is not enough memory.
// Blocks live until the machine is reset (tests) or the process ends.
void* heap_alloc(uint32_t bytes);
