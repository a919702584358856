#include "frame/frame_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/messages.h"
#include "control/settings.h"
#include "platform/host/clock.h"
#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/host/retrace_source.h"
#include "platform/machine.h"
#include "platform/retrace.h"
#include "screen/display.h"
#include "support/fresh.h"
#include "support/recording_presenter.h"

namespace {

using host::MachineKind;
using testing_support::RecordingPresenter;
using testing_support::StdoutCapture;

void fresh(MachineKind kind) {
    testing_support::fresh_machine(testing_support::config_for(kind));
    machine_identify();
    testing_support::seed_star_field();
}

// Presses a key at the given showing, so the check before the next frame ends the run.
void press_key_at(RecordingPresenter& presenter, int showing, uint8_t key = 'x') {
    presenter.on_present = [showing, key](int n) {
        if (n == showing) host::keyboard_push(key);
    };
}

TEST(FrameLoop, KeyWaitingAtTheFirstCheckEndsBeforeAnyFrame) {
    for (uint8_t key : {uint8_t{'x'}, uint8_t{8}}) {
        fresh(MachineKind::pc_at);
        RecordingPresenter presenter;
        host::Screen& screen = host::machine().screen;
        for (auto& page : screen.pages) page.fill(7);
        host::keyboard_push(key);

        EXPECT_EQ(frame_loop(), key == 8 ? 1 : 0);
        EXPECT_TRUE(presenter.shown.empty());
        EXPECT_EQ(host::virtual_clock_nanoseconds(), 0);  // not even a retrace waited for
        for (const auto& page : screen.pages) {
            EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](uint8_t c) { return c == 7; }));
        }
    }
}

TEST(FrameLoop, ShowsPagesZeroAndOneInTurn) {
    fresh(MachineKind::pc_at);
    RecordingPresenter presenter;
    press_key_at(presenter, 4);
    display_start();
    frame_loop();
    display_end();
    EXPECT_EQ(presenter.shown, (std::vector<int>{0, 1, 0, 1}));
}

// With one kind of star left out, the other is still drawn, frame after frame.
TEST(FrameLoop, DrawsOneKindOfStarAlone) {
    for (const char* option : {"-s=0", "-p=0"}) {
        testing_support::fresh_machine(testing_support::config_for(MachineKind::pc_at));
        RecordingPresenter presenter;
        std::vector<size_t> lit;
        presenter.on_present = [&lit](int showing) {
            const host::Screen& screen = host::machine().screen;
            const auto& page = screen.pages[screen.view_page];
            lit.push_back(static_cast<size_t>(std::count_if(page.begin(), page.end(), [](uint8_t c) { return c != 0; })));
            if (showing == 30) host::keyboard_push('x');
        };
        StdoutCapture swallow_banner;
        EXPECT_EQ(testing_support::run_in_process({option}), 0) << option;
        ASSERT_EQ(lit.size(), 30u) << option;
        EXPECT_EQ(lit.front(), 0u) << option;  // the first frame shows the page left empty
        EXPECT_TRUE(std::all_of(lit.begin() + 1, lit.end(), [](size_t n) { return n > 0; })) << option;
    }
}

struct VsyncLine {
    int retraces;  // what the work of the frame took
    std::string expected;
};

class RetraceLine : public testing::TestWithParam<VsyncLine> {};

TEST_P(RetraceLine, WritesTheCountAsOneCharacterFromZero) {
    fresh(MachineKind::pc98);  // no retrace wait inside the page switch
    show_vsync = 1;
    RecordingPresenter presenter;
    int retraces = GetParam().retraces;
    presenter.on_present = [retraces](int) {
        for (int i = 0; i < retraces; ++i) host::retrace_source_wait();
        host::keyboard_push('x');
    };
    retrace_start();
    StdoutCapture out;
    frame_loop();
    EXPECT_EQ(out.text(), GetParam().expected);
    retrace_stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, RetraceLine,
                         testing::Values(VsyncLine{3, "vsync : 3\n\r"},
                                         VsyncLine{12, "vsync : <\n\r"},
                                         VsyncLine{0, "vsync : 0\n\r"},
                                         VsyncLine{208, std::string("vsync : \0\n\r", 11)}));

TEST(FrameLoop, WritesNoRetraceLineUnlessAskedForWithOne) {
    for (uint16_t value : {0, 2}) {
        fresh(MachineKind::pc_at);
        show_vsync = value;
        RecordingPresenter presenter;
        press_key_at(presenter, 2);
        display_start();
        StdoutCapture out;
        frame_loop();
        EXPECT_EQ(out.text(), "");
        display_end();
    }
}

struct Pacing {
    const char* name;
    MachineKind kind;
    uint16_t vsync_wait;
    uint16_t count_all;
    double low, high;  // display refreshes a frame takes
};

class FramePacing : public testing::TestWithParam<Pacing> {};

TEST_P(FramePacing, AFrameLastsTheCountedRetracesItWaitsFor) {
    const Pacing& p = GetParam();
    fresh(p.kind);
    vsync_wait = p.vsync_wait;
    count_all_retraces = p.count_all;
    constexpr int frames = 1000;
    RecordingPresenter presenter;
    press_key_at(presenter, frames);
    display_start();
    frame_loop();
    display_end();
    double refreshes = static_cast<double>(host::virtual_clock_nanoseconds()) /
                       static_cast<double>(host::refresh_period_nanoseconds(p.kind)) / frames;
    EXPECT_GE(refreshes, p.low);
    // Plus the few milliseconds of the clears outside the frames (taking the screen over, and the
    // last frame's, never waited for).
    EXPECT_LE(refreshes, p.high + 0.0005);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacing,
    testing::Values(
        // The PC/AT page switch waits for one retrace, which counts towards the frame.
        Pacing{"pc_at", MachineKind::pc_at, 5, 0, 5, 5},
        Pacing{"pc_at_no_wait", MachineKind::pc_at, 0, 0, 1, 1},
        Pacing{"pc98", MachineKind::pc98, 5, 0, 5, 5},
        // Nothing waits then: only the work of a frame lets time pass (1 ms of 17.72).
        Pacing{"pc98_no_wait", MachineKind::pc98, 0, 0, 0.056, 0.057},
        // About one retrace in five goes uncounted at 31 kHz: 5 * 65536 / 52225 = 6.274.
        Pacing{"pc98_31k", MachineKind::pc98_31k, 5, 0, 6.26, 6.29},
        Pacing{"pc98_31k_count_all", MachineKind::pc98_31k, 5, 1, 5, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// How the way a run ended reaches the banner and the exit status.
struct Ending {
    const char* name;
    MachineKind kind;
    std::vector<std::string> arguments;
    int key;             // -1: none
    bool button_held;    // left button down before the run (PC-98)
    int status;
    bool banner;
    size_t frames_shown;
};

class RunEnding : public testing::TestWithParam<Ending> {};

TEST_P(RunEnding, LoopResultGivesBannerAndStatus) {
    const Ending& e = GetParam();
    testing_support::fresh_machine(testing_support::config_for(e.kind));
    RecordingPresenter presenter;
    if (e.key >= 0) host::keyboard_push(static_cast<uint8_t>(e.key));
    if (e.button_held) host::mouse_host_button(host::MouseButton::left, true);
    StdoutCapture out;
    EXPECT_EQ(testing_support::run_in_process(e.arguments), e.status);
    EXPECT_EQ(out.text(), e.banner ? std::string(banner_text) : std::string());
    EXPECT_EQ(presenter.shown.size(), e.frames_shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnding,
    testing::Values(Ending{"key", MachineKind::pc_at, {}, 'x', false, 0, true, 0},
                    Ending{"backspace", MachineKind::pc_at, {}, 8, false, 1, false, 0},
                    // The PC-98's restore shows page 0 again: the one showing here.
                    Ending{"pc98_button", MachineKind::pc98, {}, -1, true, 0, true, 1},
                    // The first check records the start time, the second finds the limit.
                    Ending{"time_limit_0", MachineKind::pc_at, {"-t=0"}, -1, false, 1, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
