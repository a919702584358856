#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

struct Ended {
    int status = -1;  // exit status, or 128 + the signal that killed it
    std::string out;
};

// Starts a real-time headless run, sends it a signal once it is running, and collects its end.
Ended end_with_signal(int signal_number, const char* retraces_a_frame = "-w=5") {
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
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(pid, signal_number);

    Ended ended;
    char buffer[256];
    ssize_t n;
    while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) ended.out.append(buffer, static_cast<size_t>(n));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(out_pipe[0]);
    close(in_pipe[1]);
    ended.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return ended;
}

TEST(Termination, SignalsFromOutsideEndTheRunSilentlyWithTheirOwnStatus) {
    struct Case { int signal_number; int status; const char* retraces_a_frame; };
    // A frame of 32767 retraces lasts almost eight minutes: the end must not wait for it.
    for (Case c : {Case{SIGTERM, 143, "-w=5"}, Case{SIGHUP, 129, "-w=5"}, Case{SIGTERM, 143, "-w=32767"}}) {
        Ended ended = end_with_signal(c.signal_number, c.retraces_a_frame);
        EXPECT_EQ(ended.status, c.status) << c.signal_number;
        EXPECT_EQ(ended.out, "") << c.signal_number;
    }
}

TEST(Termination, InterruptFromTheKeyboardIsIgnoredAndAKeyStillEndsTheRun) {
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
        execl(NIMBREL_BINARY, "nimbrel", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in_pipe[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0);  // still running
    ASSERT_EQ(write(in_pipe[1], "\b", 1), 1);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(in_pipe[1]);
    EXPECT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
}

}  // namespace
