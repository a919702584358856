/*
 * Builds a block in the layout of a resident palette keeper, zero-filled first so that the bytes
 * between its fields read as 0.
 */
#include "platform/host/dos_memory.h"

#include <cstring>

namespace host {

DosBlock resident_palette_block(uint8_t brightness, const std::array<ResidentColor, 16>& colors) {
    using namespace resident_palette;
    DosBlock block;
    block.allocated = true;
    block.data.assign(block_bytes, 0);
    std::memcpy(block.data.data(), tag, sizeof tag);
    block.data[brightness_at] = brightness;
    for (size_t c = 0; c < colors.size(); ++c) {
        // Colour 2 starts at byte 16 + 3 * 2 = 22; colour 15 takes bytes 61 to 63, the block's
        // last.
        uint8_t* color = block.data.data() + colors_at + color_bytes * c;
        color[green_at] = colors[c].green;
        color[red_at] = colors[c].red;
        color[blue_at] = colors[c].blue;
    }
    return block;
}

}  // namespace host
