#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace host {

// The heap behind heap_alloc. It keeps every block it gave out, so they live until the machine
// is reset or the process ends; a limit lets a test make an allocation fail.
struct Heap {
    std::optional<uint64_t> limit;  // bytes still to be had; unset: as much as the host gives
    std::vector<std::unique_ptr<std::byte[]>> blocks;
};

}  // namespace host
