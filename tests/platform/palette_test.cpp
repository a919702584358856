/*
 * Checks the path of a colour from palette_table, through palette_brightness, to the hardware
 * palette of each machine. Tests set the two globals directly or load them with palette_default()
 * or palette_reload_resident(), then compare what the simulated hardware received. palette_apply()
 * and palette_default() send colours on, while a reload from the resident block changes only the
 * globals. On the PC/AT, sending also depends on graphics mode being open, so tests that expect
 * colours there set graphics_open first.
 */
#include "platform/palette.h"

#include <gtest/gtest.h>

#include "screen/machine_view.h"

namespace {

using screen_testing::Rgb;
using screen_testing::start_machine;

// A brightness and the colour expected on each machine. At 50, the byte 255 scales to 127, which
// is 7 in four bits and 31 in six. At 150 it is the distance to white that halves: 0 becomes 255 -
// 127 = 128, giving 8 and 32, and 128 becomes 255 - 63 = 192, giving 12 and 48.
struct BrightnessCase {
    int16_t brightness;
    Rgb pc98;   // what a 4-bit analogue palette receives for the bytes 0, 128, 255
    Rgb pc_at;  // what the 6-bit DAC receives for them
};

// 0 black, 100 as stored, 200 white; between them the component moves in steps that truncate.
// Values beyond 0..200 act as the nearest end.
const BrightnessCase brightness_cases[] = {
    {-20, {0, 0, 0}, {0, 0, 0}},
    {0, {0, 0, 0}, {0, 0, 0}},
    {50, {0, 4, 7}, {0, 16, 31}},
    {100, {0, 8, 15}, {0, 32, 63}},
    {150, {8, 12, 15}, {32, 48, 63}},
    {200, {15, 15, 15}, {63, 63, 63}},
    {250, {15, 15, 15}, {63, 63, 63}},
};

TEST(PaletteApply, SendsEachComponentAtTheBrightnessAndTheMachinesWidth) {
    for (auto kind : {host::MachineKind::pc98, host::MachineKind::pc_at}) {
        for (const BrightnessCase& c : brightness_cases) {
            host::Machine& m = start_machine(kind);
            m.screen.graphics_open = true;
            // With all entries alike, one expected colour serves for the whole hardware palette.
            for (PaletteEntry& entry : palette_table) entry = {0, 128, 255};
            palette_brightness = c.brightness;
            palette_apply();
            Rgb expected = kind == host::MachineKind::pc98 ? c.pc98 : c.pc_at;
            for (const Rgb& sent : screen_testing::hardware_palette()) {
                EXPECT_EQ(sent, expected) << "brightness " << c.brightness << " on "
                                          << (kind == host::MachineKind::pc98 ? "PC-98" : "PC/AT");
            }
        }
    }
}

TEST(PaletteApply, ThePcAtDacTakesNothingOutsideGraphicsMode) {
    host::Machine& m = start_machine(host::MachineKind::pc_at);
    // A marker that differs from the default colour, so that a write by palette_default() would
    // show.
    m.screen.hardware_palette[3] = {1, 2, 3};
    palette_default();
    EXPECT_EQ(screen_testing::hardware_palette()[3], (Rgb{1, 2, 3}));
    EXPECT_EQ(palette_table[3].red, 255);  // the table itself is still loaded
}

TEST(PaletteDefault, LoadsTheDefaultColoursAtFullBrightness) {
    for (auto kind : {host::MachineKind::pc98, host::MachineKind::pc_at}) {
        host::Machine& m = start_machine(kind);
        m.screen.graphics_open = true;
        // Any value other than 100 will do here; it proves that the load resets the brightness.
        palette_brightness = 37;
        palette_default();
        EXPECT_EQ(palette_brightness, 100);
        for (size_t c = 0; c < 16; ++c) {
            EXPECT_EQ((Rgb{palette_table[c].red, palette_table[c].green, palette_table[c].blue}),
                      screen_testing::default_colors[c]);
        }
        EXPECT_EQ(screen_testing::hardware_palette(), screen_testing::default_at_width(m.screen.palette_bits));
    }
}

// Gives the three components different ramps, so that reading them in the wrong order shows. Entry
// 4 is 4, 11, 2, which must arrive as green 68, red 187 and blue 34.
std::array<host::ResidentColor, 16> resident_colors() {
    std::array<host::ResidentColor, 16> colors{};
    for (uint8_t c = 0; c < 16; ++c) colors[c] = {c, static_cast<uint8_t>(15 - c), static_cast<uint8_t>(c / 2)};
    return colors;
}

TEST(PaletteReloadResident, TakesTheBlocksColoursAndBrightnessWithoutSendingThem) {
    host::Machine& m = start_machine(host::MachineKind::pc98);
    // A freed block with the tag, and a block of something else, come before the real one.
    host::DosBlock freed = host::resident_palette_block(10, {});
    freed.allocated = false;
    // The search has to pass over a foreign block and the freed one. The freed block carries
    // brightness 10, so finding 80 afterwards shows that it was not used.
    m.dos.chain = {host::DosBlock{true, std::vector<uint8_t>(64, 'x')}, freed,
                   host::resident_palette_block(80, resident_colors()), host::DosBlock{true, {}}};
    // Entry 5 of the block would not come out as 9, 9, 9, so this marker survives only if nothing
    // is sent.
    m.screen.hardware_palette[5] = {9, 9, 9};
    palette_reload_resident();

    EXPECT_EQ(palette_brightness, 80);
    for (uint8_t c = 0; c < 16; ++c) {
        // Green, red, blue in the block; each 0..15 stretched to 0..255.
        EXPECT_EQ(palette_table[c].green, c * 17);
        EXPECT_EQ(palette_table[c].red, (15 - c) * 17);
        EXPECT_EQ(palette_table[c].blue, (c / 2) * 17);
    }
    EXPECT_EQ(screen_testing::hardware_palette()[5], (Rgb{9, 9, 9}));
}

TEST(PaletteReloadResident, WithoutABlockChangesNothing) {
    host::Machine& m = start_machine(host::MachineKind::pc98);
    // An allocated block without the tag must not be taken for a palette, so the values set below
    // have to stay as they are.
    m.dos.chain = {host::DosBlock{true, std::vector<uint8_t>(64, 0)}};
    palette_table[4] = {1, 2, 3};
    palette_brightness = 42;
    palette_reload_resident();
    EXPECT_EQ(palette_brightness, 42);
    EXPECT_EQ((Rgb{palette_table[4].red, palette_table[4].green, palette_table[4].blue}), (Rgb{1, 2, 3}));
}

}  // namespace
