/*
 * Simulates an EMS driver on ordinary host memory, with its state in the machine, so a reset drops
 * every allocation. A handle from ems_allocate names a zeroed run of pages until ems_release.
 * Reads and writes both pass through move_allowed first, which counts them and can refuse them.
 */
#include "platform/host/ems.h"

#include <cstring>

#include "platform/host/machine_state.h"

namespace host {
namespace {

// Counts the move and tells whether it may go ahead; a move outside the allocation fails too.
bool move_allowed(Ems& ems, EmsHandle handle, size_t offset, size_t count) {
    // The number is taken before the count goes up, so failing_copy = 0 fails the first move;
    // refused moves count too.
    int number = ems.copies++;
    if (ems.failing_copy && *ems.failing_copy == number) return false;
    auto found = ems.allocations.find(handle);
    // Refusing an unknown handle here also keeps the callers' allocations[handle] from creating an
    // empty entry.
    return found != ems.allocations.end() && offset + count <= found->second.size();
}

}  // namespace

int Ems::pages_used() const {
    size_t bytes = 0;
    for (const auto& [handle, memory] : allocations) bytes += memory.size();
    return static_cast<int>(bytes / ems_page_bytes);
}

std::optional<EmsHandle> ems_allocate(int pages) {
    Ems& ems = machine().ems;
    if (!ems.present) return std::nullopt;
    ems.pages_requested += pages;
    // With 250 of 256 pages used, a request for 6 is granted and one for 7 refused.
    if (pages <= 0 || pages > ems.pages_total - ems.pages_used()) return std::nullopt;
    EmsHandle handle = ems.next_handle++;
    ems.allocations[handle].assign(static_cast<size_t>(pages) * ems_page_bytes, 0);
    return handle;
}

void ems_release(EmsHandle handle) { machine().ems.allocations.erase(handle); }

bool ems_write(EmsHandle handle, size_t offset, const uint8_t* bytes, size_t count) {
    Ems& ems = machine().ems;
    if (!move_allowed(ems, handle, offset, count)) return false;
    std::memcpy(ems.allocations[handle].data() + offset, bytes, count);
    return true;
}

bool ems_read(EmsHandle handle, size_t offset, uint8_t* bytes, size_t count) {
    Ems& ems = machine().ems;
    if (!move_allowed(ems, handle, offset, count)) return false;
    std::memcpy(bytes, ems.allocations[handle].data() + offset, count);
    return true;
}

}  // namespace host
