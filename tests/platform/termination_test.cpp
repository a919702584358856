#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <iterator>
#include <thread>
#include <vector>

#include "support/process.h"

namespace {

using namespace std::chrono_literals;

// Whether the process has a handler of its own for the signal (its handlers are in place).
bool catches(pid_t pid, int signal_number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return (caught >> (signal_number - 1)) & 1u;
    }
    return false;
}

struct Ended {
    int status = -1;      // exit status, or 128 + the signal that killed it
    bool exited = false;  // the run ended itself, and was not killed
    std::string out;
};

// The process's state: 'T' stopped, 'S' sleeping, 'R' running...
char process_state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name_end = text.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= text.size() ? 0 : text[name_end + 2];
}

// Starts a real-time headless run, sends it a signal once it is running, and collects its end.
// With `then` signals, the run is stopped first, gets all of them, and is continued: as a shell
// that goes away does to a stopped job (a hang-up, a terminate, a continue).
Ended end_with_signal(int signal_number, const char* retraces_a_frame = "-w=5", std::vector<int> then = {}) {
    int out_pipe[2], in_pipe[2];
    EXPECT_EQ(pipe(out_pipe), 0);
    EXPECT_EQ(pipe(in_pipe), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) close(fd);
        setenv("NIMBREL_DISPLAY", "none", 1);
        unsetenv("NIMBREL_CLOCK");
        execl(NIMBREL_BINARY, "nimbrel", retraces_a_frame, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    EXPECT_TRUE(testing_support::eventually([&] { return catches(pid, signal_number); }, 20s)) << signal_number;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (!then.empty()) {
        kill(pid, SIGSTOP);
        EXPECT_TRUE(testing_support::eventually([&] { return process_state(pid) == 'T'; }, 5s));
    }
    kill(pid, signal_number);
    for (int next : then) kill(pid, next);
    if (!then.empty()) kill(pid, SIGCONT);

    Ended ended;
    char buffer[256];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) ended.out.append(buffer, static_cast<size_t>(n));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(out_pipe[0]);
    close(in_pipe[1]);
    ended.exited = WIFEXITED(wstatus);
    ended.status = ended.exited ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return ended;
}

TEST(Termination, SignalsFromOutsideEndTheRunSilentlyWithTheirOwnStatus) {
    struct Case { int signal_number; int status; const char* retraces_a_frame; };
    // A frame of 32767 retraces lasts almost eight minutes: the end must not wait for it. Every
    // signal that would end the process without a crash ends the run instead, the same way.
    for (Case c : {Case{SIGTERM, 143, "-w=5"}, Case{SIGHUP, 129, "-w=5"}, Case{SIGTERM, 143, "-w=32767"},
                   Case{SIGQUIT, 131, "-w=5"}, Case{SIGUSR1, 138, "-w=5"}, Case{SIGUSR2, 140, "-w=5"},
                   Case{SIGALRM, 142, "-w=5"}, Case{SIGXCPU, 152, "-w=5"}, Case{SIGVTALRM, 154, "-w=5"},
                   Case{SIGPROF, 155, "-w=5"}, Case{SIGRTMIN, 128 + SIGRTMIN, "-w=5"}}) {
        Ended ended = end_with_signal(c.signal_number, c.retraces_a_frame);
        EXPECT_EQ(ended.status, c.status) << c.signal_number;
        EXPECT_TRUE(ended.exited) << c.signal_number;
        EXPECT_EQ(ended.out, "") << c.signal_number;
    }
    // Signals that come together end the run with the status of the first: the one that would
    // have ended the process had it no handlers.
    Ended ended = end_with_signal(SIGHUP, "-w=5", {SIGTERM});
    EXPECT_EQ(ended.status, 129);
    EXPECT_TRUE(ended.exited);
}

// An interrupt from the keyboard is ignored, as is a hang-up where the run was started to ignore
// them (nohup); a key still ends the run.
TEST(Termination, IgnoredSignalsLeaveTheRunGoingAndAKeyStillEndsIt) {
    struct Case { const char* what; int signal_number; bool ignored_from_the_start; };
    for (Case c : {Case{"interrupt", SIGINT, false}, Case{"hang-up under nohup", SIGHUP, true}}) {
        int in_pipe[2];
        ASSERT_EQ(pipe(in_pipe), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(in_pipe[0], 0);
            close(in_pipe[0]);
            close(in_pipe[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            setenv("NIMBREL_DISPLAY", "none", 1);
            unsetenv("NIMBREL_CLOCK");
            if (c.ignored_from_the_start) signal(c.signal_number, SIG_IGN);
            execl(NIMBREL_BINARY, "nimbrel", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in_pipe[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, c.signal_number);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << c.what;  // still running
        ASSERT_EQ(write(in_pipe[1], "\b", 1), 1);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        close(in_pipe[1]);
        EXPECT_TRUE(WIFEXITED(wstatus)) << c.what;
        EXPECT_EQ(WEXITSTATUS(wstatus), 1) << c.what;
    }
}

// A capture that grows past the limit on the size of files fails to be written, says so, and the
// run goes on to its end, instead of dying of the signal the limit sends.
TEST(Termination, AFilePastItsSizeLimitIsNotWrittenAndTheRunGoesOn) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("nimbrel-file-limit-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // 4 blocks of 512 bytes: the first frame, all black, fits; the next one does not.
    testing_support::CommandResult run = testing_support::run_command(
        {"sh", "-c", "ulimit -f 4; exec \"$0\" -t=2", NIMBREL_BINARY},
        {"NIMBREL_DISPLAY=none", "NIMBREL_CLOCK=1700000000", "NIMBREL_MACHINE=", "NIMBREL_CAPTURE=" + folder.string()}, 60s);
    fs::remove_all(folder);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("nimbrel: cannot write " + (folder / "frame-000001.png").string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("; capture stops\n"), std::string::npos) << run.output;
}

}  // namespace
