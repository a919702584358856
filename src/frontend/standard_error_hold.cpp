#include "frontend/standard_error_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/host/write_all.h"

namespace frontend {
namespace {

// What standard error was, and the pipe its bytes wait in meanwhile; -1 when not held. A pipe
// and not a file: a limit on the size of files (the one that makes a capture fail) does not
// apply to it, so the message that says so is kept too.
std::atomic<int> real_fd{-1};
std::atomic<int> kept_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the release runs in signal handlers");

// Far more than a run writes there; a writer that found it full would lose its bytes rather
// than wait for ever.
constexpr int kept_bytes = 1 << 20;

bool same_terminal(int a, int b) {
    struct stat sa{}, sb{};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && sa.st_rdev == sb.st_rdev;
}

}  // namespace

void standard_error_hold(int tty_fd) {
    if (kept_fd.load() >= 0 || tty_fd < 0 || !same_terminal(STDERR_FILENO, tty_fd)) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    ::fcntl(ends[1], F_SETPIPE_SZ, kept_bytes);
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (real < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    std::fflush(stderr);
    // Known before standard error moves, so that a release from a signal handler can undo it.
    real_fd = real;
    kept_fd = ends[0];
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
}

void standard_error_release() {
    const int kept = kept_fd.exchange(-1);
    if (kept < 0) return;
    const int saved_errno = errno;
    const int real = real_fd.exchange(-1);
    // Standard error's end of the pipe was the last one open: what is in the pipe now is all.
    ::dup2(real, STDERR_FILENO);
    ::close(real);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(kept, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        host::write_all(STDERR_FILENO, std::string_view(buffer, static_cast<size_t>(n)));
    }
    ::close(kept);
    errno = saved_errno;
}

}  // namespace frontend
