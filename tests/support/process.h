#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Whether a program of that name is on PATH.
bool tool_available(const std::string& name);

// A child process with its standard output and error collected in a file; it is killed when this
// goes out of scope still running.
class Child {
public:
    // Runs `argv` with the environment plus `environment` (NAME=value; NAME= removes NAME).
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit status (or 128 + signal) once it has ended, waiting at most `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    bool running();
    void signal(int number);
    std::string output() const;  // standard output and error so far
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string output_path_;
    std::optional<int> status_;
};

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a short command to its end (killed after `timeout`).
CommandResult run_command(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Polls `condition` every 50 ms until it holds or `timeout` passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        struct timespec pause{0, 50'000'000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace testing_support
