#pragma once
#include <cstdint>
#include <vector>

namespace host {

// One block of the DOS memory chain.
struct DosBlock {
    bool allocated = false;
    std::vector<uint8_t> data;
};

struct DosMemory {
    std::vector<DosBlock> chain;
};

}  // namespace host
