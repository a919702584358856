// What the front ends cost per frame: the terminal's downscale and diff (and the bytes it
// writes), and a PNG capture, on frames shaped like the star field's (a few hundred lit pixels
// and a few dozen filled blobs that move between frames).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "frontend/png_frame.h"
#include "frontend/scale_picture.h"
#include "frontend/terminal_picture.h"
#include "frontend/terminal_render.h"
#include "platform/host/screen.h"

namespace {

// The seed alone decides the picture, so equal seeds repeat a frame and different ones move
// everything. Only page 0 is drawn, in colours 1 to 15.
host::Screen star_like_screen(uint32_t seed) {
    host::Screen screen;
    screen.graphics_open = true;
    // Gives each drawn colour its own shade while keeping components within 0..63: colour 1
    // becomes {4, 60, 40} and colour 15 becomes {60, 18, 40}. Entry 0 keeps its initial value.
    for (uint8_t c = 1; c < 16; ++c) screen.hardware_palette[c] = {static_cast<uint8_t>(c * 4), static_cast<uint8_t>(63 - c * 3), 40};
    std::mt19937 random(seed);
    auto& page = screen.pages[0];
    for (int i = 0; i < 240; ++i) page[random() % host::page_bytes] = static_cast<uint8_t>(1 + random() % 15);
    for (int blob = 0; blob < 40; ++blob) {
        int size = 4 + static_cast<int>(random() % 30);
        // Subtracting the size keeps the whole blob on the screen. Sizes run from 4 to 33, and
        // even the rightmost start, width - size - 1, ends its last column at width - 2.
        int x0 = static_cast<int>(random() % (host::screen_width - size));
        int y0 = static_cast<int>(random() % (host::screen_height - size));
        auto color = static_cast<uint8_t>(1 + random() % 15);
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) page[static_cast<size_t>(y * host::screen_width + x)] = color;
        }
    }
    return screen;
}

void BM_TerminalFrame(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    const frontend::RenderStyle style{frontend::ColorDepth::truecolor, true};
    // Two different frames shown in turn give the diff real changes in each iteration. Repeating
    // one frame would leave it almost nothing to write.
    host::Screen frames[2] = {star_like_screen(1), star_like_screen(2)};
    frontend::CellPicture shown;
    frontend::FrameRenderer renderer;
    size_t bytes = 0;
    int n = 0;
    for (auto _ : state) {
        frontend::CellPicture next = frontend::terminal_picture(frames[n++ % 2], columns, rows, style.depth);
        const std::string& out = renderer.render(shown, next, style);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
        // The picture just rendered becomes the base of the next diff. This has to wait until
        // render() has compared the two.
        shown = std::move(next);
    }
    // The library divides the total by the iterations: 50,000 bytes over 10 frames report 5,000.
    state.counters["bytes_per_frame"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TerminalFrame)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

// The window's picture where it is scaled in memory (no graphics device), at a full HD display.
void BM_WindowScale(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    host::Screen screen = star_like_screen(4);
    std::array<uint32_t, 16> colors{};
    // Repeats the index in three bytes, so colour 15 becomes 0x0F0F0F and the sixteen values stay
    // distinct.
    for (uint32_t c = 0; c < 16; ++c) colors[c] = c * 0x101010u;
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    frontend::Placement placement = frontend::fit_picture(width, height);
    for (auto _ : state) {
        // The last argument is the row pitch in bytes, four for each 32-bit pixel: 7680 for a
        // width of 1920. The placement is worked out before the loop and is not timed.
        frontend::scale_picture(screen.view_pixels(), colors, placement, 0, out.data(), width, height, width * 4);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WindowScale)->Args({1920, 1080})->Args({1280, 800})->Unit(benchmark::kMicrosecond);

void BM_CaptureFrame(benchmark::State& state) {
    host::Screen screen = star_like_screen(3);
    // The process id keeps two benchmark processes running at once from writing to the same file.
    // Iterations reuse the one path, and it is removed after the loop.
    std::string path = "/tmp/nimbrel-bench-" + std::to_string(::getpid()) + ".png";
    for (auto _ : state) {
        // The timing covers writing the file as well as encoding it. An empty result means
        // success; otherwise it holds the reason for the failure.
        std::string problem = frontend::write_frame_png(screen, path);
        if (!problem.empty()) state.SkipWithError(problem.c_str());
    }
    ::unlink(path.c_str());
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
