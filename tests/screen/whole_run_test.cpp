#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/settings.h"
#include "platform/host/presenter.h"
#include "platform/machine.h"
#include "platform/retrace.h"
#include "screen/display.h"
#include "screen/machine_view.h"

namespace {

using screen_testing::Snapshot;

const host::MachineKind machines[] = {host::MachineKind::pc98, host::MachineKind::pc_at};

const char* name(host::MachineKind kind) { return kind == host::MachineKind::pc98 ? "PC-98" : "PC/AT"; }

// The machine as a user might leave it, before the program starts.
void arrange(host::MachineKind kind) {
    host::Machine& m = screen_testing::start_machine(kind);
    screen_testing::paint_pages();
    screen_testing::write_text();
    m.screen.display_on = true;
}

// What the user can see: on the PC/AT the graphics pages are out of sight once text mode is back.
Snapshot visible() {
    Snapshot s = screen_testing::snapshot();
    if (!machine_is_pc98()) {
        s.pages = {};
        s.view_page = s.draw_page = 0;
    }
    return s;
}

// Frames leave the pages drawn over, the other page shown and selected for drawing.
void as_if_frames_ran() {
    host::Screen& screen = host::machine().screen;
    for (auto& page : screen.pages) page.fill(11);
    screen.view_page = 1;
    screen.draw_page = 1;
}

// The end state when the screen is given back right after it was taken.
Snapshot given_back_at_once(host::MachineKind kind) {
    arrange(kind);
    display_start();
    display_end();
    return visible();
}

TEST(WholeRun, EndsTheSameWayAfterNoFrameAsAfterMany) {
    for (auto kind : machines) {
        Snapshot at_once = given_back_at_once(kind);
        arrange(kind);
        display_start();
        as_if_frames_ran();
        display_end();
        EXPECT_TRUE(visible() == at_once) << name(kind);
    }
}

TEST(WholeRun, ARunStoppedByAKeyGivesTheScreenBackAsTheDirectCallsDo) {
    for (auto kind : machines) {
        Snapshot direct = given_back_at_once(kind);
        arrange(kind);
        host::keyboard_push('x');
        {
            testing_support::StdoutCapture swallow_banner;
            testing_support::run_in_process({"-s=3", "-p=5"});
        }
        EXPECT_TRUE(visible() == direct) << name(kind);
        EXPECT_TRUE(screen_testing::text_as_written()) << name(kind);
        if (kind == host::MachineKind::pc98) {
            EXPECT_TRUE(screen_testing::page_as_painted(0));
            EXPECT_TRUE(screen_testing::page_as_painted(1));
        }
    }
}

TEST(WholeRun, CountingEveryRetraceLeavesNoneThinnedOut) {
    screen_testing::start_machine(host::MachineKind::pc98_31k);
    count_all_retraces = 1;
    retrace_thin_step = 0x3333;
    display_start();
    EXPECT_EQ(retrace_thin_step, 0);
    display_end();
}

// A presenter that is itself the text screen, as the terminal front end is.
class TextPresenter : public host::Presenter {
public:
    std::vector<std::string> calls;
    bool owns_text_screen() const override { return true; }
    void text_save() override { calls.push_back("save"); }
    void text_restore() override { calls.push_back("restore"); }
    void text_clear() override { calls.push_back("clear"); }
    void text_cursor(bool visible) override { calls.push_back(visible ? "cursor on" : "cursor off"); }
};

TEST(WholeRun, APresenterThatIsTheTextScreenFollowsTheTakeoverAndTheRestore) {
    enum class Copy { kept, none, lost };  // of the text: held and read back, never made, not read back
    struct Case {
        host::MachineKind kind;
        bool cursor_before;
        Copy copy;
        std::vector<std::string> calls;
    };
    // Whatever became of the copy, the presenter is handed the screen back: a terminal left
    // taken would stay raw on its own screen.
    const Case cases[] = {
        {host::MachineKind::pc98, true, Copy::kept, {"save", "clear", "cursor off", "cursor on", "restore"}},
        {host::MachineKind::pc98, false, Copy::kept, {"save", "clear", "cursor off", "restore"}},
        {host::MachineKind::pc_at, false, Copy::kept, {"save", "clear", "cursor off", "cursor on", "restore"}},
        {host::MachineKind::pc98, true, Copy::none, {"clear", "cursor off", "cursor on", "restore"}},
        {host::MachineKind::pc_at, false, Copy::none, {"clear", "cursor off", "cursor on", "restore"}},
        {host::MachineKind::pc_at, false, Copy::lost, {"save", "clear", "cursor off", "cursor on", "restore"}},
    };
    for (const Case& c : cases) {
        arrange(c.kind);
        host::Machine& m = host::machine();
        m.text.cursor_visible = c.cursor_before;
        if (c.copy == Copy::none) {
            m.ems.present = false;
            m.text.conventional_memory_free = false;
        }
        TextPresenter presenter;
        host::set_presenter(&presenter);
        display_start();
        if (c.copy == Copy::lost) m.ems.failing_copy = m.ems.copies;  // the PC/AT's next move reads the text back
        display_end();
        host::set_presenter(nullptr);
        EXPECT_EQ(presenter.calls, c.calls) << name(c.kind) << ", cursor " << c.cursor_before << ", copy " << int(c.copy);
    }
}

}  // namespace
