#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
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

}  // namespace
