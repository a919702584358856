#pragma once
#include <string>
#include <vector>

#include "platform/host/config.h"

namespace testing_support {

// A fresh process's state: program globals at their initial values, the machine at power-on.
void fresh_machine(const host::Config& config = {});
host::Config config_for(host::MachineKind kind, bool japanese = false);

// Allocates and seeds both star arrays at the current counts, as the run sequence does.
void seed_star_field();

// Runs the program in this process with the given arguments (the program name is added).
int run_in_process(const std::vector<std::string>& arguments);

// Collects what is written to a descriptor (standard output, or any other) while it lives.
class OutputCapture {
public:
    explicit OutputCapture(int fd);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    std::string text();  // what was written so far; ends the capture
private:
    int fd_;
    int saved_fd_ = -1;
    int file_fd_ = -1;
    bool done_ = false;
};

struct StdoutCapture : OutputCapture {
    StdoutCapture() : OutputCapture(1) {}
};
struct StderrCapture : OutputCapture {
    StderrCapture() : OutputCapture(2) {}
};

}  // namespace testing_support
