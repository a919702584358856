#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace host {

inline constexpr int ems_page_bytes = 16 * 1024;

using EmsHandle = uint16_t;

// The simulated EMS driver: a pool of 16 KB pages handed out in allocations under a handle.
struct Ems {
    bool present = true;   // a driver answers to its device name; false: no EMS at all
    int pages_total = 256;
    std::map<EmsHandle, std::vector<uint8_t>> allocations;
    EmsHandle next_handle = 1;

    // What a test can watch: every page asked for (granted or refused) and every memory move.
    int pages_requested = 0;
    int copies = 0;
    // Test hook: the memory move with this number (counted like `copies`) fails and moves nothing.
    std::optional<int> failing_copy;

    // The graphics pages that vram_save holds here until vram_restore.
    std::optional<EmsHandle> saved_graphics;
    uint16_t saved_graphics_mask = 0;

    int pages_used() const;
};

// Pages from the pool, or nothing when there is no driver or too few pages are free.
std::optional<EmsHandle> ems_allocate(int pages);
void ems_release(EmsHandle handle);
// Memory moves between conventional memory and an allocation; false when the move failed.
bool ems_write(EmsHandle handle, size_t offset, const uint8_t* bytes, size_t count);
bool ems_read(EmsHandle handle, size_t offset, uint8_t* bytes, size_t count);

}  // namespace host
