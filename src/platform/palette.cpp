/*
 * Keeps sixteen colours as full bytes with a brightness percentage and converts them for the
 * simulated hardware. palette_default and palette_reload_resident both fill the table, but only
 * palette_apply sends it on; palette_default calls that itself, while after
 * palette_reload_resident the caller has to.
 */
#include "platform/palette.h"

#include <algorithm>
#include <cstring>

#include "platform/host/dos_memory.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/machine.h"

PaletteEntry palette_table[16] = {};
int16_t palette_brightness = 100;

namespace {

const PaletteEntry palette_default_colors[16] = {
    {0, 0, 0},       {0, 0, 255},     {255, 0, 0},     {255, 0, 255},
    {0, 255, 0},     {0, 255, 255},   {255, 255, 0},   {255, 255, 255},
    {119, 119, 119}, {0, 0, 170},     {170, 0, 0},     {170, 0, 170},
    {0, 170, 0},     {0, 170, 170},   {170, 170, 0},   {170, 170, 170},
};


// One component as the hardware takes it: cut to its width, then 0 gives black, 100 the
// colour as stored and 200 white.
uint8_t at_brightness(uint8_t byte, int bits, int brightness) {
    int most = (1 << bits) - 1;
    int v = byte >> (8 - bits);
    // With 6 bits, byte 170 is cut to 42: brightness 50 sends 21, and 150 sends 63 - 21 * 50 / 100
    // = 53.
    int sent = brightness <= 100 ? v * brightness / 100 : most - (most - v) * (200 - brightness) / 100;
    return static_cast<uint8_t>(sent);
}

bool is_resident_palette(const host::DosBlock& block) {
    using namespace host::resident_palette;
    // The size is checked before the tag, so a short block is turned down without being read.
    return block.allocated && block.data.size() >= block_bytes && std::memcmp(block.data.data(), tag, sizeof tag) == 0;
}

// Spreads 0..15 over 0..255, and the top four bits give the nibble back: 10 becomes 170, and 170
// >> 4 is 10.
uint8_t full_byte(uint8_t nibble) { return static_cast<uint8_t>(nibble * 17); }

}  // namespace

void palette_default() {
    std::copy(std::begin(palette_default_colors), std::end(palette_default_colors), palette_table);
    palette_brightness = 100;
    palette_apply();
}

void palette_apply() {
    host::Screen& screen = host::machine().screen;
    // The PC/AT's DAC takes colours for the star field only while graphics mode is open.
    if (!machine_is_pc98() && !screen.graphics_open) return;
    // Outside 0..200 the scaling would leave the hardware's range; palette_brightness itself keeps
    // its value.
    int brightness = std::clamp<int>(palette_brightness, 0, 200);
    for (size_t c = 0; c < screen.hardware_palette.size(); ++c) {
        const PaletteEntry& entry = palette_table[c];
        screen.hardware_palette[c] = {at_brightness(entry.red, screen.palette_bits, brightness),
                                      at_brightness(entry.green, screen.palette_bits, brightness),
                                      at_brightness(entry.blue, screen.palette_bits, brightness)};
    }
    host::presenter().screen_changed(screen);
}

void palette_reload_resident() {
    for (const host::DosBlock& block : host::machine().dos.chain) {
        // The search goes on after a match, so the last matching block in the chain wins; with
        // none, table and brightness stay as they were.
        if (!is_resident_palette(block)) continue;
        using namespace host::resident_palette;
        palette_brightness = block.data[brightness_at];
        for (size_t c = 0; c < 16; ++c) {
            const uint8_t* color = block.data.data() + colors_at + color_bytes * c;
            palette_table[c] = {full_byte(color[red_at]), full_byte(color[green_at]), full_byte(color[blue_at])};
        }
    }
}
