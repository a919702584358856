// The cost of one frame of the star field, and of the triangle fill beside plain memset.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "control/program_state.h"
#include "control/settings.h"
#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "starfield/point.h"
#include "starfield/star.h"
#include "starfield/star_draw.h"

namespace {

// Callers assign counts, colour and storage after this call, so that the reset cannot undo them.
// The machine is configured before it is identified, and the display kind is none, so no window or
// terminal is asked for.
void fresh_machine() {
    program_reset();
    host::Config config;
    config.machine = host::MachineKind::pc_at;
    config.display = host::DisplayKind::none;
    host::machine_reset(config);
    machine_identify();
}

// The clear comes first because both steps draw onto the page. Points go before stars, so where
// they overlap the stars are drawn last. A count of zero skips its step entirely.
void frame() {
    gfx_clear();
    if (point_count != 0) points_step();
    if (star_count != 0) stars_step();
}

// One frame as the frame loop draws it, after enough frames that every star has been reborn a few
// times and the field looks as it does for the rest of a run.
void frame_benchmark(benchmark::State& state) {
    fresh_machine();
    star_count = static_cast<int32_t>(state.range(0));
    point_count = static_cast<int32_t>(state.range(1));
    spiral_mode = static_cast<uint16_t>(state.range(2));
    // These vectors own the records, while the globals set below only point into them. They must
    // stay alive and keep their size for as long as frame() is called.
    std::vector<Star> star_records(star_count);
    std::vector<Point> point_records(point_count);
    stars = star_records.data();
    points = point_records.data();
    // A fixed seed, set before either field is seeded, makes runs start from the same generator
    // state and so keeps timings comparable.
    rand15_seed(12345);
    stars_seed();
    points_seed();
    for (int i = 0; i < 200; ++i) frame();

    for (auto _ : state) {
        frame();
        // Makes the compiler treat the page writes as observed, so it cannot drop or defer them
        // across iterations.
        benchmark::ClobberMemory();
    }
    // Measured once, after timing, on the draw page: the share of bytes that are not zero. A page
    // with a quarter of its bytes lit reports 0.25.
    const auto& page = host::machine().screen.pages[host::machine().screen.draw_page];
    state.counters["lit_share"] =
        static_cast<double>(host::page_bytes - std::count(page.begin(), page.end(), 0)) / host::page_bytes;
}

// The offset counts bytes from the start of the page, not of the row, so memset_spans needs no row
// arithmetic.
struct Span {
    int offset, length;
};

// A set of triangles, with the spans they fill, found by drawing each one alone.
struct Workload {
    std::vector<std::array<int16_t, 6>> triangles;
    std::vector<Span> spans;
    // Sum of all span lengths. Pixels covered by several triangles count once for each, as each is
    // filled again in the timed loop.
    int64_t pixels = 0;
};

// Replaces the machine state as a side effect. The fixed seed gives both benchmarks of a kind the
// same triangles in each run.
Workload make_workload(bool star_sized) {
    fresh_machine();
    std::mt19937 random(7);
    Workload w;
    // The upper bound is inclusive, so 639 gives x in 0..639. The engine is captured by reference,
    // so each call advances the same sequence.
    auto coordinate = [&](int high) { return static_cast<int16_t>(std::uniform_int_distribution<int>(0, high)(random)); };
    // A star adds three triangles at a time and 3000 is a multiple of three, so 1000 stars give
    // exactly 3000, the same number as the other branch.
    while (w.triangles.size() < 3000) {
        if (star_sized) {  // the three triangles of a large star of a size it has in flight
            int16_t size = static_cast<int16_t>(std::uniform_int_distribution<int>(2, 40)(random));
            StarPoints p = star_points(coordinate(639), coordinate(399), size, coordinate(359));
            w.triangles.push_back({p.outer[0].x, p.outer[0].y, p.outer[3].x, p.outer[3].y, p.inner[1].x, p.inner[1].y});
            w.triangles.push_back({p.outer[1].x, p.outer[1].y, p.outer[4].x, p.outer[4].y, p.inner[2].x, p.inner[2].y});
            w.triangles.push_back({p.outer[2].x, p.outer[2].y, p.outer[4].x, p.outer[4].y, p.inner[0].x, p.inner[0].y});
        } else {  // anywhere on the screen, most of them hundreds of pixels wide
            w.triangles.push_back({coordinate(639), coordinate(399), coordinate(639), coordinate(399), coordinate(639),
                                   coordinate(399)});
        }
    }
    host::Screen& screen = host::machine().screen;
    // The colour must match the 1 searched for below and differ from the 0 of a cleared page.
    gfx_color(gfx_mode_pc_at, 1);
    for (const auto& t : w.triangles) {
        // Without this clear, pixels of earlier triangles would be taken for part of this one.
        gfx_clear();
        gfx_triangle(t[0], t[1], t[2], t[3], t[4], t[5]);
        for (int y = 0; y < host::screen_height; ++y) {
            const uint8_t* row = screen.draw_row(y);
            const uint8_t* first = std::find(row, row + host::screen_width, 1);
            if (first == row + host::screen_width) continue;
            // One past the last lit pixel. With x 10 to 14 lit, first is at 10 and last at 15, so
            // the length is 5. A fill that reaches the right edge finds no zero and ends at the
            // row's end. One span per row is enough because a triangle has no gaps.
            const uint8_t* last = std::find(first, row + host::screen_width, 0);
            w.spans.push_back({static_cast<int>(first - screen.draw_row(0)), static_cast<int>(last - first)});
            w.pixels += last - first;
        }
    }
    return w;
}

// The first call builds both workloads, whichever is asked for, and later calls reuse them.
const Workload& workload(bool star_sized) {
    static const Workload star = make_workload(true), large = make_workload(false);
    return star_sized ? star : large;
}

// The library divides this total by the measured time. One million pixels per pass and 500 passes
// in one second give 500 million per second.
void count_pixels(benchmark::State& state, int64_t pixels) {
    state.counters["pixels_per_second"] =
        benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void triangle_fill(benchmark::State& state, bool star_sized) {
    // Must come before fresh_machine(), since building the workloads draws on the machine and
    // leaves colour 1 set. It also keeps that work out of the timed loop.
    const Workload& w = workload(star_sized);
    fresh_machine();
    gfx_color(gfx_mode_pc_at, 5);
    for (auto _ : state) {
        for (const auto& t : w.triangles) gfx_triangle(t[0], t[1], t[2], t[3], t[4], t[5]);
        benchmark::ClobberMemory();
    }
    count_pixels(state, w.pixels);
}

// The same bytes in the same spans, with nothing to work out.
void memset_spans(benchmark::State& state, bool star_sized) {
    const Workload& w = workload(star_sized);
    fresh_machine();
    // Taken after the reset, so it points into the page of the machine now in use. Span offsets
    // are relative to this first row.
    uint8_t* page = host::machine().screen.draw_row(0);
    for (auto _ : state) {
        for (const Span& span : w.spans) std::memset(page + span.offset, 5, span.length);
        benchmark::ClobberMemory();
    }
    count_pixels(state, w.pixels);
}

// Prints each triangle fill rate as a share of the memset rate of the same workload in this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            auto counter = run.counters.find("pixels_per_second");
            // Runs without this counter, such as the frame benchmarks, are passed over. A later
            // report under the same name replaces the earlier one, which lets the median take over
            // from single repetitions.
            if (counter != run.counters.end()) rates_[run.run_name.str()] = counter->second.value;
        }
    }

    void print_ratios() const {
        for (const char* kind : {"star_sized", "large"}) {
            auto fill = rates_.find(std::string("triangle_fill/") + kind);
            auto plain = rates_.find(std::string("memset_spans/") + kind);
            // A command line filter may leave out one side, and then there is no ratio to print.
            // Otherwise 2e9 against 8e9 prints as 0.25 (2000 vs 8000 Mpixel/s).
            if (fill == rates_.end() || plain == rates_.end()) continue;
            std::printf("triangle fill / memset of the same spans, %s triangles: %.2f (%.0f vs %.0f Mpixel/s)\n", kind,
                        fill->second / plain->second, fill->second / 1e6, plain->second / 1e6);
        }
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    // Four modes with two field sizes each make eight frame benchmarks.
    for (int mode = 0; mode <= 3; ++mode) {
        benchmark::RegisterBenchmark("frame", frame_benchmark)
            ->ArgNames({"stars", "points", "mode"})
            ->Args({40, 200, mode})
            ->Args({32767, 32767, mode})
            ->Unit(benchmark::kMillisecond);
    }
    for (bool star_sized : {true, false}) {
        const char* kind = star_sized ? "star_sized" : "large";
        // These names must stay in step with the keys print_ratios() builds, or its lookups fail
        // and the ratio lines silently disappear.
        benchmark::RegisterBenchmark((std::string("triangle_fill/") + kind).c_str(), triangle_fill, star_sized)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("memset_spans/") + kind).c_str(), memset_spans, star_sized)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
