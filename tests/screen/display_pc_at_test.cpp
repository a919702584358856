#include <gtest/gtest.h>

#include <optional>

#include "control/settings.h"
#include "platform/palette.h"
#include "screen/display.h"
#include "screen/machine_view.h"

namespace {

using screen_testing::default_at_width;
using screen_testing::hardware_palette;
using screen_testing::page_blank;
using screen_testing::text_as_written;
using screen_testing::text_blank;

// A PC/AT in colour text mode with a Japanese input front end showing its status line.
class PcAtDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        screen_testing::start_machine(host::MachineKind::pc_at);
        screen_testing::paint_pages();  // whatever video memory held
        screen_testing::write_text();
        text().input_front_end = true;
        text().status_line_shown = true;
    }
    host::Machine& m() { return host::machine(); }
    host::Screen& screen() { return m().screen; }
    host::TextScreen& text() { return m().text; }
};

TEST_F(PcAtDisplay, TakesTheScreenOver) {
    display_start();
    EXPECT_TRUE(screen().graphics_open);
    EXPECT_EQ(text().video_mode, host::graphics_video_mode);
    EXPECT_EQ(screen().view_page, 0);
    EXPECT_EQ(screen().draw_page, 0);
    EXPECT_TRUE(page_blank(0));
    EXPECT_EQ(screen().clip.y1, 0);
    EXPECT_EQ(screen().clip.y2, 399);
    EXPECT_EQ(palette_brightness, 100);
    EXPECT_TRUE(text_blank());
    EXPECT_FALSE(text().cursor_visible);
    EXPECT_FALSE(text().status_line_shown);
    display_end();
}

TEST_F(PcAtDisplay, GivesTheOldTextCursorAndModeBackWithOrWithoutVramSave) {
    std::optional<screen_testing::Snapshot> first;
    for (uint16_t g : {0, 1}) {
        SetUp();
        no_vram_save = g;
        host::text_cursor_shape_set(text(), 0x0E0F);
        display_start();
        display_end();
        SCOPED_TRACE(testing::Message() << "no_vram_save " << g);
        EXPECT_TRUE(text_as_written());
        EXPECT_EQ(text().cursor_shape, 0x0E0F);
        EXPECT_TRUE(text().cursor_visible);
        EXPECT_EQ(text().video_mode, host::text_video_mode);
        EXPECT_TRUE(text().status_line_shown);
        EXPECT_FALSE(screen().graphics_open);
        EXPECT_EQ(m().ems.pages_requested, 1);  // the text screen; graphics are never saved here
        EXPECT_EQ(m().ems.pages_used(), 0);
        // The DAC was given the default colours while graphics mode was still open.
        EXPECT_EQ(hardware_palette(), default_at_width(6));
        if (first) {
            EXPECT_TRUE(*first == screen_testing::snapshot());
        } else {
            first = screen_testing::snapshot();
        }
    }
}

struct CursorCase {
    bool hidden_before, text_saved;
    bool visible_after;
};

// A saved text screen brings back the cursor shape of before, off bit and all; without one the
// cursor is shown in any case.
TEST_F(PcAtDisplay, TheCursorComesBackAsSavedOrElseShown) {
    const CursorCase cases[] = {{false, true, true}, {true, true, false}, {true, false, true}};
    for (const CursorCase& c : cases) {
        SetUp();
        if (c.hidden_before) host::text_cursor_shape_set(text(), host::text_cursor_shape | host::cursor_off_bit);
        if (!c.text_saved) {
            m().ems.present = false;
            text().conventional_memory_free = false;
        }
        display_start();
        display_end();
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden_before << ", saved " << c.text_saved);
        EXPECT_EQ(text().cursor_visible, c.visible_after);
        EXPECT_EQ(text_as_written(), c.text_saved);
    }
}

}  // namespace
