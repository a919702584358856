#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "frontend/terminal_restore.h"

namespace {

// Reads the terminal's side of the pty until `bytes` have come, for `patience` at most.
bool read_until(int master, std::string& seen, const std::string& bytes, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (seen.find(bytes) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{master, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// A crash or a stop gives the terminal back from a signal handler, while the answers to the last
// frames' questions are still on their way: they are read before the terminal is the shell's
// again, not typed into it. Here the terminal answers a frame late, after the give-back's bytes,
// and the give-back's own question after that.
TEST(TerminalRestore, AnswersStillOnTheirWayAreNotLeftForTheShell) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);  // so that the waiting input counts whole, lines or not
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);

    std::string seen;
    std::thread terminal([&] {
        if (!read_until(master, seen, "give back", std::chrono::milliseconds(2000))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::write(master, "\x1b[?1;2c", 7), 7);
        if (read_until(master, seen, "\x1b[5n", std::chrono::milliseconds(700))) {
            ASSERT_EQ(::write(master, "\x1b[0n", 4), 4);
        }
    });
    frontend::terminal_restore_arm(slave, "give back", slave, nullptr);
    frontend::terminal_restore_await_answers(slave);
    frontend::terminal_restore();
    terminal.join();

    EXPECT_EQ(seen, "give back\x1b[5n");
    int waiting = -1;
    ASSERT_EQ(::ioctl(slave, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0);
    ::close(slave);
    ::close(master);
}

// Ended in the background (`kill %1` after a SIGSTOP, which could not be caught), the run finds the
// shell at its prompt, the shell's modes on the terminal and its typing waiting: the give-back's
// bytes go out, but the modes and what waits to be read are left to the shell.
TEST(TerminalRestore, InTheBackgroundTheShellKeepsItsModesAndTyping) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string name = ::ptsname(master);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int terminal = ::open(name.c_str(), O_RDWR);  // the controlling terminal
        if (terminal < 0) ::_exit(10);
        ::signal(SIGTTOU, SIG_IGN);  // a change of modes from the background is made, not stopped
        const pid_t front = ::fork();  // the shell, in front
        if (front == 0) {
            ::pause();
            ::_exit(0);
        }
        ::setpgid(front, front);
        if (::tcsetpgrp(terminal, front) != 0) ::_exit(11);
        termios shells{};
        ::tcgetattr(terminal, &shells);
        termios runs = shells;
        ::cfmakeraw(&runs);
        if (::write(master, "typed\n", 6) != 6) ::_exit(12);
        ::usleep(100'000);
        frontend::terminal_restore_arm(terminal, "give back", terminal, &runs);
        frontend::terminal_restore();
        termios now{};
        ::tcgetattr(terminal, &now);
        int waiting = 0;
        ::ioctl(terminal, FIONREAD, &waiting);
        ::kill(front, SIGKILL);
        ::_exit(now.c_lflag != shells.c_lflag ? 1 : waiting != 6 ? 2 : 0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 1) << "the shell's modes changed";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the shell's typing dropped";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string seen;
    EXPECT_TRUE(read_until(master, seen, "give back", std::chrono::milliseconds(1000)));
    ::close(master);
}

}  // namespace
