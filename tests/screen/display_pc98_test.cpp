#include <gtest/gtest.h>

#include "control/settings.h"
#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/textscreen.h"
#include "screen/display.h"
#include "screen/machine_view.h"

namespace {

using screen_testing::default_at_width;
using screen_testing::hardware_palette;
using screen_testing::page_as_painted;
using screen_testing::page_blank;
using screen_testing::Rgb;
using screen_testing::text_as_written;
using screen_testing::text_blank;

// A PC-98 as the user left it at the DOS prompt: graphics on screen with some picture on both
// pages under a palette of its own, text with the cursor and the function-key line.
class Pc98Display : public ::testing::Test {
protected:
    void SetUp() override {
        screen_testing::start_machine(host::MachineKind::pc98);
        screen_testing::paint_pages();
        screen_testing::write_text();
        screen().display_on = true;
        for (PaletteEntry& entry : palette_table) entry = {12, 34, 56};
        palette_brightness = 30;
        palette_apply();
    }
    host::Machine& m() { return host::machine(); }
    host::Screen& screen() { return m().screen; }
    host::TextScreen& text() { return m().text; }
    void start_and_end() {
        display_start();
        display_end();
    }
};

TEST_F(Pc98Display, TakesTheScreenOver) {
    text().extension.installed = true;
    text().extension.mode = 0xFF;
    display_start();
    EXPECT_TRUE(screen().display_on);
    EXPECT_TRUE(page_blank(0));
    EXPECT_TRUE(page_blank(1));
    EXPECT_EQ(screen().view_page, 0);
    EXPECT_EQ(screen().draw_page, 0);
    EXPECT_EQ(screen().clip.x1, 0);
    EXPECT_EQ(screen().clip.y1, 20);
    EXPECT_EQ(screen().clip.x2, 639);
    EXPECT_EQ(screen().clip.y2, 379);
    EXPECT_EQ(palette_brightness, 100);
    EXPECT_TRUE(text_blank());
    EXPECT_FALSE(text().cursor_visible);
    EXPECT_FALSE(text().fkey_line_shown);
    EXPECT_EQ(text().extension.mode, 0x2F);
    EXPECT_EQ(text().extension.save_requests, 1);
    EXPECT_EQ(m().ems.pages_used(), 17);  // the text screen and both graphics pages
    display_end();
    EXPECT_EQ(text().extension.restore_requests, 1);
}

TEST_F(Pc98Display, GivesEverythingBackAsItWasUnderTheDefaultPalette) {
    start_and_end();
    EXPECT_TRUE(page_as_painted(0));
    EXPECT_TRUE(page_as_painted(1));
    EXPECT_TRUE(screen().display_on);
    EXPECT_EQ(screen().view_page, 0);
    EXPECT_EQ(screen().draw_page, 0);
    EXPECT_EQ(screen().clip.y1, 0);
    EXPECT_EQ(screen().clip.y2, 399);
    // The palette of before is not the one that comes back: the default one does.
    EXPECT_EQ(hardware_palette(), default_at_width(4));
    EXPECT_EQ(palette_brightness, 100);
    EXPECT_TRUE(text_as_written());
    EXPECT_TRUE(text().cursor_visible);
    EXPECT_TRUE(text().fkey_line_shown);
    EXPECT_EQ(m().ems.pages_used(), 0);
    EXPECT_EQ(m().ems.pages_requested, 17);
}

TEST_F(Pc98Display, WithoutVramSaveNoEmsIsAskedForTheGraphicsAndBothPagesEndBlank) {
    no_vram_save = 1;
    start_and_end();
    EXPECT_TRUE(page_blank(0));
    EXPECT_TRUE(page_blank(1));
    EXPECT_EQ(m().ems.pages_requested, 1);  // the text screen only
    EXPECT_EQ(m().ems.copies, 2);           // its copy out and back; no graphics moves
    EXPECT_TRUE(text_as_written());
    EXPECT_EQ(hardware_palette(), default_at_width(4));
}

TEST_F(Pc98Display, WithoutVramSaveACopyHeldElsewhereIsNotRestored) {
    ASSERT_EQ(vram_save(3), 1);  // held since before the start, by no business of this run
    no_vram_save = 1;
    start_and_end();
    EXPECT_TRUE(page_blank(0));
    EXPECT_TRUE(page_blank(1));
    EXPECT_EQ(m().ems.pages_used(), 16);
}

TEST_F(Pc98Display, WithoutEmsTheTextComesBackFromConventionalMemoryButThePagesDoNot) {
    m().ems.present = false;
    start_and_end();
    EXPECT_TRUE(text_as_written());
    EXPECT_TRUE(text().fkey_line_shown);
    EXPECT_TRUE(page_blank(0));
    EXPECT_TRUE(page_blank(1));
    EXPECT_EQ(m().ems.pages_requested, 0);
}

TEST_F(Pc98Display, AFailedGraphicsCopyAtTheStartLeavesThePagesBlankAndReleasesTheEms) {
    m().ems.failing_copy = m().ems.copies + 4;  // after the text and three planes of page 0
    display_start();
    EXPECT_EQ(m().ems.pages_used(), 1);
    display_end();
    EXPECT_TRUE(page_blank(0));
    EXPECT_TRUE(page_blank(1));
    EXPECT_TRUE(text_as_written());
    EXPECT_EQ(m().ems.pages_used(), 0);
}

TEST_F(Pc98Display, AResidentPaletteBlockGivesItsColoursAndBrightness) {
    std::array<host::ResidentColor, 16> colors{};
    for (uint8_t c = 0; c < 16; ++c) colors[c] = {static_cast<uint8_t>(15 - c), c, 15};
    m().dos.chain = {host::DosBlock{true, std::vector<uint8_t>(100, 1)},
                     host::resident_palette_block(60, colors), host::DosBlock{false, {}}};
    start_and_end();
    EXPECT_EQ(palette_brightness, 60);
    std::array<Rgb, 16> expected{};
    for (uint8_t c = 0; c < 16; ++c) {
        expected[c] = {static_cast<uint8_t>(c * 60 / 100), static_cast<uint8_t>((15 - c) * 60 / 100), 9};
    }
    EXPECT_EQ(hardware_palette(), expected);
    EXPECT_TRUE(page_as_painted(0));
}

TEST_F(Pc98Display, AGraphicsDisplayThatWasOffStaysOffOverItsRestoredPages) {
    screen().display_on = false;
    start_and_end();
    EXPECT_FALSE(screen().display_on);
    EXPECT_EQ(gfx_is_shown(), 0);
    EXPECT_TRUE(page_as_painted(0));
    EXPECT_TRUE(page_as_painted(1));
    EXPECT_EQ(hardware_palette(), default_at_width(4));
}

struct CursorCase {
    bool cursor_before, fkey_before, text_saved;
    bool cursor_after, fkey_after;
};

// The restore of a saved text screen shows the cursor and puts the function-key line back as
// it was; without a saved copy only a cursor that was shown comes back, and the line stays away.
TEST_F(Pc98Display, CursorAndFunctionKeyLineComeBackAsTheSavedTextScreenSays) {
    const CursorCase cases[] = {
        {true, true, true, true, true},
        {false, false, true, true, false},
        {false, true, true, true, true},
        {true, true, false, true, false},
        {false, true, false, false, false},
    };
    for (const CursorCase& c : cases) {
        SetUp();
        text().cursor_visible = c.cursor_before;
        text().fkey_line_shown = c.fkey_before;
        if (!c.text_saved) {
            m().ems.present = false;
            text().conventional_memory_free = false;
        }
        start_and_end();
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor_before << ", function keys "
                                        << c.fkey_before << ", saved " << c.text_saved);
        EXPECT_EQ(text().cursor_visible, c.cursor_after);
        EXPECT_EQ(text().fkey_line_shown, c.fkey_after);
        EXPECT_EQ(text_as_written(), c.text_saved);
        if (!c.text_saved) {
            EXPECT_TRUE(text_blank());
        }
    }
}

}  // namespace
