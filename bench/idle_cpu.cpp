// How much of one core a run at the default settings takes in real time, where it spends
// nearly all its time waiting for retraces. One run of about ten seconds, ended by the time limit,
// with nothing shown.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "control/program_state.h"
#include "control/run.h"
#include "platform/host/config.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts frames and shows nothing.
class FrameCounter : public host::Presenter {
public:
    void present(const host::Screen&) override { ++frames; }
    int frames = 0;
};

void BM_IdleRunCpuShare(benchmark::State& state) {
    for (auto _ : state) {
        // The machine kind may come from NIMBREL_MACHINE; the clock is always the real one.
        host::Config config = host::config_from_environment();
        config.virtual_clock.reset();
        program_reset();
        host::machine_reset(config);
        FrameCounter counter;
        host::set_presenter(&counter);

        const char* argv[] = {"nimbrel", "-t=10", nullptr};
        auto wall_start = std::chrono::steady_clock::now();
        double cpu_start = cpu_seconds();
        int status = run_nimbrel(2, argv);
        double cpu = cpu_seconds() - cpu_start;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        host::set_presenter(nullptr);

        if (status != 1) state.SkipWithError("the run did not end by its time limit");
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["cpu_ms"] = cpu * 1000.0;
        state.counters["wall_s"] = wall;
        state.counters["frames_per_s"] = counter.frames / wall;
    }
}

BENCHMARK(BM_IdleRunCpuShare)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
