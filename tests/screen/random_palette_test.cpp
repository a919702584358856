/*
 * Checks that display_start fills the palette table from rand15 and sends it to the hardware. The
 * generator's state is captured just before the call, and replaying it here gives the colours to
 * expect; the state afterwards shows how many draws were made. This runs for two machine kinds and
 * several seeds.
 */
#include <gtest/gtest.h>

#include "platform/palette.h"
#include "platform/random.h"
#include "screen/display.h"
#include "screen/machine_view.h"

namespace {

// The palette that a given random state must give, drawn here without the program's source:
// red, green, blue of colours 1..15 in turn, each 55 + r * 200 / 32768.
std::array<screen_testing::Rgb, 16> palette_from_state(uint32_t state) {
    std::array<screen_testing::Rgb, 16> colors{};
    for (int c = 1; c < 16; ++c) {
        for (uint8_t& component : colors[c]) {
            state = state * 0x015A4E35u + 1u;
            uint32_t r = (state >> 16) & 0x7FFFu;
            // r runs from 0 to 32767, so the result stays within 55 and 254: 16384 gives 55 + 100
            // = 155, and 32767 gives 55 + 199.
            component = static_cast<uint8_t>(55 + r * 200 / 32768);
        }
    }
    return colors;
}

std::array<screen_testing::Rgb, 16> table() {
    std::array<screen_testing::Rgb, 16> colors{};
    for (size_t c = 0; c < 16; ++c) {
        colors[c] = {palette_table[c].red, palette_table[c].green, palette_table[c].blue};
    }
    return colors;
}

TEST(RandomPalette, FifteenColoursInOrderFromTheRandomSourceAndABlackBackground) {
    for (auto kind : {host::MachineKind::pc98, host::MachineKind::pc_at}) {
        for (uint32_t seed : {0u, 1u, 0xFFFFu, 0x1234u, 0xBEEFu}) {
            screen_testing::start_machine(kind);
            rand15_seed(seed);
            for (int draw = 0; draw < 17; ++draw) rand15();  // as if stars had been seeded
            uint32_t before = rand15_state();
            display_start();
            SCOPED_TRACE(testing::Message() << "seed " << seed
                                            << (kind == host::MachineKind::pc98 ? " PC-98" : " PC/AT"));
            auto colors = table();
            EXPECT_EQ(colors, palette_from_state(before));
            EXPECT_EQ(colors[0], (screen_testing::Rgb{0, 0, 0}));
            for (int c = 1; c < 16; ++c) {
                for (int component : colors[c]) {
                    EXPECT_GE(component, 55);
                    EXPECT_LE(component, 254);
                }
            }
            // Fifteen colours of three components make 45 draws. The loop advances before in
            // place, so the comparison with palette_from_state has to come first.
            for (int draw = 0; draw < 45; ++draw) before = before * 0x015A4E35u + 1u;
            EXPECT_EQ(rand15_state(), before) << "exactly 45 draws";

            // At full brightness every colour but the background reaches the hardware bright.
            int bits = host::machine().screen.palette_bits;
            // With 4 bits the range is 3 to 15, with 6 bits 13 to 63; a component of 254 shifted
            // down just reaches the top.
            int lowest = 55 >> (8 - bits), highest = (1 << bits) - 1;
            auto sent = screen_testing::hardware_palette();
            EXPECT_EQ(sent[0], (screen_testing::Rgb{0, 0, 0}));
            for (int c = 1; c < 16; ++c) {
                for (int component : sent[c]) {
                    EXPECT_GE(component, lowest);
                    EXPECT_LE(component, highest);
                }
            }
            // display_end puts the default palette back, so the hardware colours have to be read
            // before it.
            display_end();
        }
    }
}

}  // namespace
