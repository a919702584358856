#include "frontend/terminal_restore.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "frontend/standard_error_hold.h"
#include "frontend/terminal_foreground.h"
#include "platform/host/write_all.h"

namespace frontend {
namespace {

struct Prepared {
    int out_fd = -1;
    char bytes[255] = {};
    size_t length = 0;
    int tty_fd = -1;
    bool has_modes = false;
    termios modes{};
    int drawn_fd = -1;
    bool has_drawn_modes = false;
    termios drawn_modes{};
};

// Two, so that arming again while armed (as the terminal's answers tell more of what to give
// back) fills the one not in use: a signal meanwhile gives back what was armed before, whole.
Prepared slots[2];
std::atomic<int> in_use{0};
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the restore must be safe in a signal handler");

// Where the terminal answers while questions asked of it may still be on their way; -1: none are.
std::atomic<int> answers_fd{-1};

}  // namespace

void terminal_restore_await_answers(int in_fd) { answers_fd = in_fd; }

void terminal_restore_arm(int out_fd, std::string_view bytes, int tty_fd, const termios* modes, int drawn_fd,
                          const termios* drawn_modes) {
    const int next = 1 - in_use.load();
    Prepared& prepared = slots[next];
    prepared.out_fd = out_fd;
    prepared.length = std::min(bytes.size(), sizeof prepared.bytes);
    std::memcpy(prepared.bytes, bytes.data(), prepared.length);
    prepared.tty_fd = tty_fd;
    prepared.has_modes = modes != nullptr;
    if (modes) prepared.modes = *modes;
    prepared.drawn_fd = drawn_fd;
    prepared.has_drawn_modes = drawn_modes != nullptr;
    if (drawn_modes) prepared.drawn_modes = *drawn_modes;
    in_use = next;
    armed = true;
}

namespace {

constexpr std::string_view status_answer = "\x1b[0n";
constexpr long answer_patience_ms = 500;

long milliseconds_since(const timespec& start) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
}

// Reads and drops what the terminal sends on `fd` until it answers the status question, for half
// a second at most: the answers still on their way to the questions of the last frames, which
// would otherwise arrive after the input is dropped and be typed into the shell. Only calls safe
// in a signal handler.
void read_until_answered(int fd) {
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    size_t matched = 0;
    for (long waited = 0; waited < answer_patience_ms; waited = milliseconds_since(start)) {
        pollfd input{fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(answer_patience_ms - waited));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (input.revents & POLLIN) == 0) return;  // no answer, or the terminal is gone
        char bytes[256];
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        for (ssize_t k = 0; k < got; ++k) {
            matched = bytes[k] == status_answer[matched] ? matched + 1 : size_t{bytes[k] == status_answer[0]};
            if (matched == status_answer.size()) return;
        }
    }
}

void restore(bool modes) {
    if (!armed.load()) return;
    const int saved_errno = errno;
    const Prepared& prepared = slots[in_use.load()];
    // Stopped by SIGSTOP, which could not be caught, and ended in the background (`kill %1` after
    // it), the run finds the shell at its prompt with its own modes on the terminal: they and what
    // it reads are the shell's, and a read from the background would stop the run for good.
    modes = modes && in_terminal_foreground(prepared.tty_fd);
    host::write_all(prepared.out_fd, std::string_view(prepared.bytes, prepared.length));
    // Not after a stop that could not be caught: the terminal's input is the shell's by now.
    const int answers = answers_fd.exchange(-1);
    if (modes && answers >= 0 && host::write_all(prepared.out_fd, status_query)) read_until_answered(answers);
    if (modes && prepared.has_modes) {
        ::tcflush(prepared.tty_fd, TCIFLUSH);
        ::tcsetattr(prepared.tty_fd, TCSANOW, &prepared.modes);
    }
    // No shell of the run's puts its own modes there after a stop. Only flow control, the run's
    // one change: the rest are those its own programs have put there meanwhile.
    termios drawn{};
    if (prepared.has_drawn_modes && ::tcgetattr(prepared.drawn_fd, &drawn) == 0) {
        drawn.c_iflag = (drawn.c_iflag & ~static_cast<tcflag_t>(IXON)) | (prepared.drawn_modes.c_iflag & IXON);
        ::tcsetattr(prepared.drawn_fd, TCSANOW, &drawn);
    }
    // Only once the terminal is back: a signal whose handler restores it, landing meanwhile,
    // then does the whole restore itself before the process ends (doing some of it twice is
    // harmless).
    armed = false;
    // After the modes, so that its lines end as they should on the screen that is back.
    standard_error_release();
    errno = saved_errno;
}

}  // namespace

void terminal_restore() { restore(true); }

void terminal_restore_leaving_modes() { restore(false); }

bool terminal_restore_armed() { return armed.load(); }

}  // namespace frontend
