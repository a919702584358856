#include "platform/host/dos_memory.h"

#include <cstring>

namespace host {

DosBlock resident_palette_block(uint8_t brightness, const std::array<ResidentColor, 16>& colors) {
    DosBlock block;
    block.allocated = true;
    block.data.assign(64, 0);
    std::memcpy(block.data.data(), "pal98 grb", 10);  // the tag with its zero byte
    block.data[10] = brightness;
    for (size_t c = 0; c < colors.size(); ++c) {
        block.data[16 + 3 * c] = colors[c].green;
        block.data[17 + 3 * c] = colors[c].red;
        block.data[18 + 3 * c] = colors[c].blue;
    }
    return block;
}

}  // namespace host
