// What the terminal costs for the star field as it really runs: the program's own frames at the
// default settings (recorded in virtual time), fitted to a 200x50 terminal and turned into the
// bytes that change one frame into the next. Reports the time a frame takes here, the cells that
// change from frame to frame, and the bytes a frame and a second of the run write, and how a
// frame's bytes divide into glyphs, cursor moves and colours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control/program_state.h"
#include "control/run.h"
#include "frontend/terminal_picture.h"
#include "frontend/terminal_render.h"
#include "platform/host/clock.h"
#include "platform/host/config.h"
#include "platform/host/input.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/retrace_source.h"
#include "platform/host/screen.h"

namespace {

constexpr int recorded_frames = 150;

// Keeps every screen shown, then presses a key.
class Recorder : public host::Presenter {
public:
    void present(const host::Screen& screen) override {
        screens.push_back(std::make_unique<host::Screen>(screen));
        if (screens.size() == recorded_frames) host::keyboard_push('x');
    }
    std::vector<std::unique_ptr<host::Screen>> screens;
};

struct Recording {
    std::vector<std::unique_ptr<host::Screen>> screens;
    double frames_per_second = 0;
};

// A frame's bytes by what they do.
struct ByteShares {
    size_t glyphs = 0, moves = 0, colours = 0;
};
void add_shares(const std::string& out, ByteShares& shares) {
    for (size_t k = 0; k < out.size();) {
        if (out[k] == '\x1b' && k + 1 < out.size() && out[k + 1] == '[') {
            size_t end = k + 2;
            while (end < out.size() && !(out[end] >= '@' && out[end] <= '~')) ++end;
            const size_t size = std::min(end + 1, out.size()) - k;
            (end < out.size() && out[end] == 'm' ? shares.colours : shares.moves) += size;
            k += size;
        } else {
            (out[k] == '\n' || out[k] == '\b' || out[k] == '\r' ? shares.moves : shares.glyphs) += 1;
            ++k;
        }
    }
}

const Recording& recording() {
    static const Recording recorded = [] {
        program_reset();
        host::Config config;
        config.machine = host::MachineKind::pc_at;
        config.display = host::DisplayKind::none;
        config.virtual_clock = 1'000'000;
        host::machine_reset(config);
        Recorder recorder;
        host::set_presenter(&recorder);
        const char* argv[] = {"nimbrel", nullptr};
        run_nimbrel(1, argv);
        host::set_presenter(nullptr);
        Recording r;
        double seconds = static_cast<double>(host::virtual_clock_nanoseconds()) / 1e9;
        r.frames_per_second = static_cast<double>(recorder.screens.size()) / seconds;
        r.screens = std::move(recorder.screens);
        return r;
    }();
    return recorded;
}

void BM_TerminalStarField(benchmark::State& state) {
    const Recording& r = recording();
    // As in a terminal whose modes the presenter holds: line feeds move straight down.
    const frontend::RenderStyle style{frontend::ColorDepth::indexed256, false, frontend::CellShape::halves, true};
    constexpr int columns = 200, rows = 50;
    // The first frames are the empty page and the field's first picture: not what a run is made of.
    constexpr size_t first_counted = 10;
    // The cells that change into each frame, counted beforehand so that only the front end's
    // work is timed.
    std::vector<size_t> changed_into(r.screens.size());
    for (size_t k = first_counted; k < r.screens.size(); ++k) {
        const size_t before = k == first_counted ? r.screens.size() - 1 : k - 1;
        frontend::CellPicture a = frontend::terminal_picture(*r.screens[before], columns, rows, style.depth);
        frontend::CellPicture b = frontend::terminal_picture(*r.screens[k], columns, rows, style.depth);
        for (size_t i = 0; i < b.cells.size(); ++i) changed_into[k] += a.cells[i] != b.cells[i];
    }
    // As the presenter does it: two pictures and the renderer, kept from frame to frame.
    frontend::CellPicture shown = frontend::terminal_picture(*r.screens[first_counted - 1], columns, rows, style.depth);
    frontend::CellPicture picture;
    frontend::FrameRenderer renderer;
    size_t next = first_counted;
    size_t bytes = 0, changed = 0;
    ByteShares shares;
    // The page is in the cache when it is shown, as it has just been drawn.
    auto screen = std::make_unique<host::Screen>();
    for (auto _ : state) {
        state.PauseTiming();
        *screen = *r.screens[next];
        state.ResumeTiming();
        frontend::terminal_picture(*screen, columns, rows, style.depth, picture);
        const std::string& out = renderer.render(shown, picture, style);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
        changed += changed_into[next];
        state.PauseTiming();
        add_shares(out, shares);
        state.ResumeTiming();
        std::swap(shown, picture);
        if (++next == r.screens.size()) next = first_counted;
    }
    const double frames = static_cast<double>(state.iterations());
    const double per_frame = static_cast<double>(bytes) / frames;
    state.counters["bytes_per_frame"] = per_frame;
    state.counters["changed_cells_per_frame"] = static_cast<double>(changed) / frames;
    state.counters["bytes_per_second"] = per_frame * r.frames_per_second;
    state.counters["glyph_bytes_per_frame"] = static_cast<double>(shares.glyphs) / frames;
    state.counters["move_bytes_per_frame"] = static_cast<double>(shares.moves) / frames;
    state.counters["colour_bytes_per_frame"] = static_cast<double>(shares.colours) / frames;
}
BENCHMARK(BM_TerminalStarField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
