#include "frontend/none.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "frontend/terminal_keys.h"
#include "platform/host/input.h"
#include "platform/host/termination.h"

namespace frontend {
namespace {

// Whether the descriptor is a pipe or a socket: one whose other end can go away.
bool has_other_end(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

class NonePresenter : public host::Presenter {
public:
    // A terminal gives its keys as they are typed (when this run is in its foreground); a pipe
    // or a file is read byte by byte as it is.
    NonePresenter()
        : reading_(::isatty(STDIN_FILENO) == 0),
          watched_{pollfd{has_other_end(STDOUT_FILENO) ? STDOUT_FILENO : -1, 0, 0},
                   pollfd{has_other_end(STDERR_FILENO) ? STDERR_FILENO : -1, 0, 0}} {
        if (!reading_) terminal_.emplace(STDIN_FILENO);
    }

    void pump_input() override {
        if (terminal_) terminal_->pump();
        caller_looked_at();
        unsigned char bytes[64];
        const size_t room = std::min(sizeof bytes, host::keyboard_room());
        if (!reading_ || room == 0) return;
        // Poll rather than switch the descriptor to non-blocking: it may be shared with the shell.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&input, 1, 0);
        if (ready == 0 || (ready < 0 && errno == EINTR)) return;
        if (ready < 0 || (input.revents & (POLLNVAL | POLLERR)) != 0) {
            reading_ = false;
            return;
        }
        ssize_t count = ::read(STDIN_FILENO, bytes, room);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (count <= 0) {
            reading_ = false;  // end of input: from now on no key will come from there
            return;
        }
        for (ssize_t i = 0; i < count; ++i) host::keyboard_push(bytes[i]);
    }

private:
    // What started the run through a pipe or a connection (`ssh host nimbrel`, a script reading
    // its output) and has gone away leaves a run that nobody sees and, its input at an end, nothing
    // can end but a signal: it ends as a hang-up does.
    void caller_looked_at() {
        if (::poll(watched_, 2, 0) <= 0) return;
        for (const pollfd& end : watched_) {
            if ((end.revents & (POLLERR | POLLHUP)) != 0) host::termination_request(SIGHUP);
        }
    }

    bool reading_;
    pollfd watched_[2];  // standard output and error where they are pipes or sockets; -1 elsewhere
    std::optional<TerminalKeys> terminal_;
};

}  // namespace

std::unique_ptr<host::Presenter> make_none_presenter() { return std::make_unique<NonePresenter>(); }

}  // namespace frontend
