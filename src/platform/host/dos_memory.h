#pragma once
#include <array>
#include <cstddef>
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

// The block a resident palette keeper leaves in memory, 64 bytes: the tag "pal98 grb" and a zero
// byte, the brightness percentage at byte 10, and from byte 16 the colours 0..15, three bytes
// each in the order green, red, blue, each 0..15.
namespace resident_palette {
inline constexpr char tag[10] = "pal98 grb";  // with its zero byte
inline constexpr size_t block_bytes = 64;
inline constexpr size_t brightness_at = 10;
inline constexpr size_t colors_at = 16;
inline constexpr size_t color_bytes = 3;
enum ColorByte : size_t { green_at, red_at, blue_at };  // a colour's three bytes, in their order
}  // namespace resident_palette

// One colour of a resident palette block: green, red, blue, each 0..15.
struct ResidentColor {
    uint8_t green = 0, red = 0, blue = 0;
};

// A resident palette block of this brightness and these colours, as a keeper leaves it.
DosBlock resident_palette_block(uint8_t brightness, const std::array<ResidentColor, 16>& colors);

}  // namespace host
