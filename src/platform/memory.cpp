#include "platform/memory.h"

#include <new>

#include "platform/host/machine_state.h"

void* heap_alloc(uint32_t bytes) {
    host::Heap& heap = host::machine().heap;
    if (heap.limit) {
        if (bytes > *heap.limit) return nullptr;
        *heap.limit -= bytes;
    }
    // A zero-byte request still gets a distinct block, as a DOS allocation would.
    std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[bytes ? bytes : 1]);
    if (!block) return nullptr;
    heap.blocks.push_back(std::move(block));
    return heap.blocks.back().get();
}
