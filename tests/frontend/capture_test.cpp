#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "frontend/png_capture.h"
#include "frontend/shown_palette.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "png_read.h"
#include "support/fresh.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DecodedPng;
using testing_support::read_indexed_png;

fs::path fresh_folder(const char* name) {
    fs::path folder = fs::temp_directory_path() / ("nimbrel-capture-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    return folder;
}

std::string frame_path(const fs::path& folder, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", n);
    return (folder / name).string();
}

// What a presenter saw, frame by frame: the displayed page and the colours the monitor showed.
struct Seen {
    std::vector<uint8_t> pixels;
    std::array<frontend::Rgb, 16> palette;
};

class Recorder : public host::Presenter {
public:
    explicit Recorder(std::vector<Seen>& seen) : seen_(seen) {}
    void present(const host::Screen& screen) override {
        bool visible = screen.graphics_visible();
        std::vector<uint8_t> pixels(screen.view_pixels(), screen.view_pixels() + host::page_bytes);
        if (!visible) pixels.assign(pixels.size(), 0);
        seen_.push_back({std::move(pixels), frontend::shown_palette(screen)});
    }
private:
    std::vector<Seen>& seen_;
};

void expect_frame(const std::string& path, const Seen& seen) {
    DecodedPng png = read_indexed_png(path);
    ASSERT_TRUE(png.ok) << path;
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 400);
    EXPECT_EQ(png.bit_depth, 4);
    EXPECT_EQ(png.color_type, 3);  // indexed
    EXPECT_EQ(png.palette, std::vector<frontend::Rgb>(seen.palette.begin(), seen.palette.end())) << path;
    EXPECT_TRUE(png.pixels == seen.pixels) << path;
}

TEST(Capture, AFrameDecodesToThePixelsAndPaletteShown) {
    fs::path folder = fresh_folder("one");
    host::Screen screen;
    screen.palette_bits = 4;
    screen.shown_by_display_switch = true;
    screen.display_on = true;
    screen.view_page = 1;
    for (uint8_t c = 0; c < 16; ++c) screen.hardware_palette[c] = {c, static_cast<uint8_t>(15 - c), static_cast<uint8_t>(c / 2)};
    for (size_t i = 0; i < host::page_bytes; ++i) {
        screen.pages[1][i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
        screen.pages[0][i] = 9;
    }
    std::vector<Seen> seen;
    auto capture = frontend::make_capture_presenter(std::make_unique<Recorder>(seen), (folder / "made").string());
    capture->present(screen);
    screen.display_on = false;  // shown black, palette and pixels alike
    capture->present(screen);

    ASSERT_EQ(seen.size(), 2u);  // the wrapped presenter got every frame too
    EXPECT_EQ(seen[0].palette[1], (frontend::Rgb{17, 238, 0}));
    expect_frame(frame_path(folder / "made", 0), seen[0]);
    expect_frame(frame_path(folder / "made", 1), seen[1]);
    EXPECT_FALSE(fs::exists(frame_path(folder / "made", 2)));
    fs::remove_all(folder);
}

// What cannot be captured is said once, and the run goes on.
TEST(Capture, WhatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    fs::path folder = fresh_folder("blocked");
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "not a folder";
    const std::string blocked = (folder / "file" / "frames").string();
    const std::string frames = (folder / "frames").string();
    struct Case {
        std::string folder;
        // The largest file the process may write. The message gathered here is held to it too:
        // 200 bytes hold the message but not a frame.
        rlim_t file_size;
        bool noisy;  // a picture whose frame is larger than stdio's buffer, written out as it goes
        std::string said;
    };
    const Case cases[] = {
        // Said before the screen is taken over, not in the middle of the run.
        {blocked, RLIM_INFINITY, false, "nimbrel: cannot make the folder " + blocked + " (Not a directory); nothing is captured\n"},
        // A frame cut short is not left behind to be taken for a whole one.
        {frames, 200, false, "nimbrel: cannot write " + frames + "/frame-000000.png (File too large); capture stops\n"},
        {frames, 1024, true, "nimbrel: cannot write " + frames + "/frame-000000.png (File too large); capture stops\n"},
    };
    for (const Case& c : cases) {
        rlimit unlimited{};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit limited = unlimited;
        limited.rlim_cur = c.file_size;
        auto ignored = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        std::vector<Seen> seen;
        std::string said;
        {
            testing_support::StderrCapture errors;
            auto capture = frontend::make_capture_presenter(std::make_unique<Recorder>(seen), c.folder);
            ::setrlimit(RLIMIT_FSIZE, &limited);
            host::Screen screen;
            if (c.noisy) {
                screen.graphics_open = true;
                uint32_t state = 1;
                for (uint8_t& pixel : screen.pages[screen.view_page]) pixel = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 28);
            }
            for (int i = 0; i < 3; ++i) capture->present(screen);
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            said = errors.text();
        }
        std::signal(SIGXFSZ, ignored);
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(said, c.said);
        EXPECT_FALSE(fs::exists(frame_path(c.folder, 0))) << c.folder;
    }
    fs::remove_all(folder);
}

// A whole run in virtual time: every page the program shows is on disk as it was shown.
TEST(Capture, ARunInVirtualTimeIsWrittenFrameByFrame) {
    fs::path folder = fresh_folder("run");
    for (host::MachineKind machine : {host::MachineKind::pc_at, host::MachineKind::pc98}) {
        fs::remove_all(folder);
        testing_support::fresh_machine(testing_support::config_for(machine));
        std::vector<Seen> seen;
        auto capture = frontend::make_capture_presenter(std::make_unique<Recorder>(seen), folder.string());
        host::set_presenter(capture.get());
        testing_support::StdoutCapture quiet;
        int status = testing_support::run_in_process({"-t=1", "-u=3"});
        quiet.text();
        host::set_presenter(nullptr);
        EXPECT_EQ(status, 1);

        ASSERT_GT(seen.size(), 10u);
        size_t lit_frames = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            expect_frame(frame_path(folder, static_cast<int>(i)), seen[i]);
            if (std::any_of(seen[i].pixels.begin(), seen[i].pixels.end(), [](uint8_t p) { return p != 0; })) ++lit_frames;
        }
        EXPECT_GT(lit_frames, 5u);
        EXPECT_FALSE(fs::exists(frame_path(folder, static_cast<int>(seen.size()))));
    }
    fs::remove_all(folder);
}

}  // namespace
