/*
 * Checks saving, clearing and restoring the text screen, and the cursor and mode flags that go
 * with it. The tests write known text, save it, disturb the simulated machine and then see whether
 * textscreen_restore() brings back the cells and the recorded state. One copy can be held at a
 * time, in EMS or in conventional memory, and a successful restore releases it. Both calls return
 * 1 on success and 0 when there was nothing they could do or the copy failed.
 */
#include "platform/textscreen.h"

#include <gtest/gtest.h>

#include "screen/machine_view.h"

namespace {

using screen_testing::start_machine;
using screen_testing::text_as_written;
using screen_testing::text_blank;
using screen_testing::write_text;

// One mix of available memory and permission, with the outcome expected. ems_pages_while_held
// tells where the copy went: 1 means EMS, and 0 means conventional memory or no copy at all.
struct SaveCase {
    const char* name;
    bool ems_present;
    bool conventional_free;
    uint16_t allow_conventional;
    bool saved;
    int ems_pages_while_held;
};

TEST(TextscreenSave, GoesToEmsElseToConventionalMemoryWhenAllowed) {
    const SaveCase cases[] = {
        {"EMS", true, true, 1, true, 1},
        {"EMS, conventional not allowed", true, true, 0, true, 1},
        {"no EMS", false, true, 1, true, 0},
        {"no EMS, conventional not allowed", false, true, 0, false, 0},
        {"no EMS, no conventional memory", false, false, 1, false, 0},
    };
    for (auto kind : {host::MachineKind::pc98, host::MachineKind::pc_at}) {
        for (const SaveCase& c : cases) {
            host::Machine& m = start_machine(kind);
            m.ems.present = c.ems_present;
            m.text.conventional_memory_free = c.conventional_free;
            write_text();
            EXPECT_EQ(textscreen_save(c.allow_conventional), c.saved ? 1 : 0) << c.name;
            EXPECT_EQ(m.ems.pages_used(), c.ems_pages_while_held) << c.name;
            // Blanks the screen so that the restore has something to prove: where no copy was made
            // it returns 0 and the text stays gone.
            textscreen_clear();
            EXPECT_EQ(textscreen_restore(), c.saved ? 1 : 0) << c.name;
            EXPECT_EQ(text_as_written(), c.saved) << c.name;
            EXPECT_EQ(m.ems.pages_used(), 0) << c.name;
        }
    }
}

TEST(TextscreenSave, ASecondSaveWhileOneIsHeldDoesNothing) {
    host::Machine& m = start_machine(host::MachineKind::pc98);
    write_text();
    ASSERT_EQ(textscreen_save(1), 1);
    textscreen_clear();
    // Changed after the first save. If the refused second save recorded anything, the restore
    // would bring back this false and a blank screen.
    m.text.fkey_line_shown = false;
    EXPECT_EQ(textscreen_save(1), 0);
    EXPECT_EQ(m.ems.pages_used(), 1);
    EXPECT_EQ(textscreen_restore(), 1);
    EXPECT_TRUE(text_as_written());
    EXPECT_TRUE(m.text.fkey_line_shown);
}

TEST(TextscreenRestore, ACopyThatFailsToComeBackStaysHeld) {
    host::Machine& m = start_machine(host::MachineKind::pc98);
    write_text();
    m.text.fkey_line_shown = false;
    ASSERT_EQ(textscreen_save(1), 1);
    textscreen_clear();
    m.text.fkey_line_shown = true;
    m.text.cursor_visible = false;
    // Set to the number of copies made so far, this makes the restore's copy fail and lets the
    // retry below succeed.
    m.ems.failing_copy = m.ems.copies;
    EXPECT_EQ(textscreen_restore(), 0);
    EXPECT_TRUE(text_blank());
    // What was recorded beside the cells is back all the same.
    EXPECT_FALSE(m.text.fkey_line_shown);
    EXPECT_TRUE(m.text.cursor_visible);
    // The page has to stay allocated after the failure, since it holds the only copy of the text.
    EXPECT_EQ(m.ems.pages_used(), 1);
    EXPECT_EQ(textscreen_restore(), 1);
    EXPECT_TRUE(text_as_written());
}

// The order matters because a BIOS mode set clears the text and resets the cursor shape; anything
// restored before it would be lost. The saved shape includes the off bit, so the cursor must also
// come back hidden.
TEST(TextscreenRestore, PcAtSetsTheModeAgainWhenItDiffersThenShapeAndCells) {
    host::Machine& m = start_machine(host::MachineKind::pc_at);
    m.text.input_front_end = true;
    m.text.status_line_shown = true;
    host::text_cursor_shape_set(m.text, 0x0D0E | host::cursor_off_bit);
    write_text();
    ASSERT_EQ(textscreen_save(1), 1);
    status_line_hide();
    m.text.video_mode = 0x12;  // something switched modes behind the program's back
    host::text_cursor_shape_set(m.text, 0x0607);
    EXPECT_EQ(textscreen_restore(), 1);
    EXPECT_EQ(m.text.video_mode, host::text_video_mode);
    EXPECT_TRUE(m.text.status_line_shown);
    EXPECT_EQ(m.text.cursor_shape, 0x0D0E | host::cursor_off_bit);
    EXPECT_FALSE(m.text.cursor_visible);
    EXPECT_TRUE(text_as_written());
}

TEST(TextscreenClear, BlanksEveryCellAndOnThePc98SendsTheCursorHome) {
    for (auto kind : {host::MachineKind::pc98, host::MachineKind::pc_at}) {
        host::Machine& m = start_machine(kind);
        write_text();
        textscreen_clear();
        EXPECT_TRUE(text_blank());
        bool home = m.text.cursor_row == 0 && m.text.cursor_column == 0;
        // On the PC/AT the cursor must not end at 0,0, so this also relies on write_text() leaving
        // it elsewhere.
        EXPECT_EQ(home, kind == host::MachineKind::pc98);
    }
}

TEST(CursorHide, PcAtSetsAndClearsOnlyTheOffBitOfTheShape) {
    host::Machine& m = start_machine(host::MachineKind::pc_at);
    host::text_cursor_shape_set(m.text, 0x0B0C);
    cursor_hide();
    EXPECT_EQ(m.text.cursor_shape, 0x2B0C);
    EXPECT_FALSE(m.text.cursor_visible);
    // Hiding twice must leave the shape as it is: the bit 0x2000 is set, not toggled, so a single
    // cursor_show() is enough to undo both.
    cursor_hide();
    EXPECT_EQ(m.text.cursor_shape, 0x2B0C);
    cursor_show();
    EXPECT_EQ(m.text.cursor_shape, 0x0B0C);
    EXPECT_TRUE(m.text.cursor_visible);
}

TEST(CursorHide, Pc98ConsoleFlagFollowsTheCursor) {
    start_machine(host::MachineKind::pc98);
    EXPECT_EQ(console_cursor_flag(), 1);
    cursor_hide();
    EXPECT_EQ(console_cursor_flag(), 0);
    cursor_show();
    EXPECT_EQ(console_cursor_flag(), 1);
}

// Going from 0xFF to 0x2F clears bits 4, 6 and 7 and leaves the other five alone. The first call,
// made while the extension is not installed, must not touch the mode.
TEST(TextExtFlagsClear, ClearsThreeModeFlagsOfAnInstalledExtensionOnly) {
    host::Machine& m = start_machine(host::MachineKind::pc98);
    m.text.extension.mode = 0xFF;
    text_ext_flags_clear();
    EXPECT_EQ(m.text.extension.mode, 0xFF);
    m.text.extension.installed = true;
    text_ext_flags_clear();
    EXPECT_EQ(m.text.extension.mode, 0x2F);
}

}  // namespace
