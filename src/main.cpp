#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "control/run.h"
#include "frontend/select.h"
#include "platform/host/config.h"
#include "platform/host/job_control.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"
#include "platform/host/standard_streams.h"
#include "platform/host/termination.h"

namespace {

int run(int argc, char** argv) {
    host::standard_streams_open();
    std::string problem;
    host::Config config = host::config_from_environment(&problem);
    if (!problem.empty()) std::fputs(problem.c_str(), stderr);
    host::machine_reset(config);
    host::termination_install();
    host::job_control_install();
    host::set_presenter_maker([config] { return frontend::make_presenter(config); });
    int result = run_nimbrel(argc, argv);
    const bool screen_taken = host::presenter_opened();
    host::presenter_close();
    // Ended from outside: the screen is back, and the caller learns which signal it was.
    if (int signal_number = host::termination_signal()) return 128 + signal_number;
    // A run that never took the screen gave nothing but its text (the usage, a message): where
    // that could not be written, it did not do what it was asked, and says so as any tool does,
    // but for a reader that stopped reading (`| head -1`), as a broken pipe ends any tool quietly.
    // A run that took the screen keeps the status that says how it ended; its banner is no more
    // than a farewell.
    if (const int error = host::standard_output_error(); error != 0 && !screen_taken) {
        if (error != EPIPE) {
            std::fprintf(stderr, "nimbrel: cannot write to standard output (%s)\n", std::strerror(error));
        }
        return 255;
    }
    return result & 0xFF;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // The host's own memory ran out (the simulated machine, a front end), not the program's
        // stars, which it asks for and reports itself: the screen back first, then the status
        // of not enough memory.
        host::presenter_close();
        std::fputs("nimbrel: not enough memory\n", stderr);
        return 255;
    }
}
