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
          looks_{pollfd{-1, POLLIN, 0}, pollfd{has_other_end(STDOUT_FILENO) ? STDOUT_FILENO : -1, 0, 0},
                 pollfd{has_other_end(STDERR_FILENO) ? STDERR_FILENO : -1, 0, 0}} {
        if (!reading_) terminal_.emplace(STDIN_FILENO);
    }

    // One look a frame at standard input and at the ends of standard output and error, none where
    // there is nothing to look at. Poll rather than switch standard input to non-blocking: it may
    // be shared with the shell.
    void pump_input() override {
        if (terminal_) terminal_->pump();
        unsigned char bytes[64];
        const size_t room = std::min(sizeof bytes, host::keyboard_room());
        pollfd& input = looks_[0];
        input.fd = reading_ && room > 0 ? STDIN_FILENO : -1;
        if (input.fd < 0 && looks_[1].fd < 0 && looks_[2].fd < 0) return;
        const int ready = ::poll(looks_, 3, 0);
        if (ready == 0 || (ready < 0 && errno == EINTR)) return;
        if (ready < 0) {
            reading_ = false;
            return;
        }
        // What started the run through a pipe or a connection (`ssh host nimbrel`, a script
        // reading its output) and has gone away leaves a run that nobody sees and, its input at an
        // end, nothing can end but a signal: it ends as a hang-up does.
        if (((looks_[1].revents | looks_[2].revents) & (POLLERR | POLLHUP)) != 0) host::termination_request(SIGHUP);
        if (input.fd < 0 || input.revents == 0) return;
        if ((input.revents & (POLLNVAL | POLLERR)) != 0) {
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
    bool reading_;
    // Standard input while it is read, then standard output and error where they are pipes or
    // sockets; -1 elsewhere.
    pollfd looks_[3];
    std::optional<TerminalKeys> terminal_;
};

}  // namespace

std::unique_ptr<host::Presenter> make_none_presenter() { return std::make_unique<NonePresenter>(); }

}  // namespace frontend
