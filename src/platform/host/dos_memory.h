#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace host {

// One block of the DOS memory chain.
struct DosBlock {
    bool allocated = false;
    std::vector<uint8_t> data;
};

// The chain from its first block to its last.
struct DosMemory {
    std::vector<DosBlock> chain;
};

// One colour of a resident palette block: green, red, blue, each 0..15.
struct ResidentColor {
    uint8_t green = 0, red = 0, blue = 0;
};

// The block a resident palette keeper leaves in memory: the tag "pal98 grb" and a zero byte,
// the brightness at byte 10, the 16 colours from byte 16.
DosBlock resident_palette_block(uint8_t brightness, const std::array<ResidentColor, 16>& colors);

}  // namespace host
