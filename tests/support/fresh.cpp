/*
 * Prepares a known program and machine state for tests, runs the program inside the test process
 * and captures what is written to a descriptor. Seeding relies on the star and point counts being
 * set beforehand.
 */
#include "support/fresh.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "control/program_state.h"
#include "control/run.h"
#include "control/settings.h"
#include "platform/host/machine_state.h"
#include "platform/memory.h"
#include "starfield/point.h"
#include "starfield/star.h"

namespace testing_support {

void fresh_machine(const host::Config& config) {
    program_reset();
    host::machine_reset(config);
}

host::Config config_for(host::MachineKind kind, bool japanese) {
    host::Config config;
    config.machine = kind;
    config.japanese = japanese;
    config.display = host::DisplayKind::none;
    config.virtual_clock = 1'000'000'000;
    return config;
}

// A count of zero leaves its pointer untouched. Stars are seeded before points, which fixes the
// order of their random draws.
void seed_star_field() {
    if (star_count != 0) {
        stars = static_cast<Star*>(heap_alloc(static_cast<uint32_t>(star_count) * sizeof(Star)));
        stars_seed();
    }
    if (point_count != 0) {
        points = static_cast<Point*>(heap_alloc(static_cast<uint32_t>(point_count) * sizeof(Point)));
        points_seed();
    }
}

int run_in_process(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"nimbrel"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    // The closing null is not counted: one argument makes three entries and an argc of 2.
    argv.push_back(nullptr);
    return run_nimbrel(static_cast<int>(argv.size() - 1), argv.data());
}

OutputCapture::OutputCapture(int fd) : fd_(fd) {
    // Text buffered earlier must reach the old target before the descriptor is switched.
    std::fflush(nullptr);
    char name[] = "/tmp/nimbrel-output-XXXXXX";
    file_fd_ = ::mkstemp(name);
    ::unlink(name);
    saved_fd_ = ::dup(fd_);
    ::dup2(file_fd_, fd_);
}

// Restores the descriptor if text() was never called; otherwise done_ makes this call do nothing.
OutputCapture::~OutputCapture() { text(); }

std::string OutputCapture::text() {
    if (done_) return {};
    done_ = true;
    // Buffered output has to land in the file before the descriptor points back.
    std::fflush(nullptr);
    ::dup2(saved_fd_, fd_);
    ::close(saved_fd_);
    std::string bytes;
    ::lseek(file_fd_, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(file_fd_, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    ::close(file_fd_);
    return bytes;
}

}  // namespace testing_support
