#include "frontend/none.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "frontend/terminal_keys.h"
#include "platform/host/input.h"

namespace frontend {
namespace {

class NonePresenter : public host::Presenter {
public:
    // A terminal gives its keys as they are typed (when this run is in its foreground); a pipe
    // or a file is read byte by byte as it is.
    NonePresenter() : reading_(::isatty(STDIN_FILENO) == 0) {
        if (!reading_) terminal_.emplace(STDIN_FILENO);
    }

    void pump_input() override {
        if (terminal_) terminal_->pump();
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
    bool reading_;
    std::optional<TerminalKeys> terminal_;
};

}  // namespace

std::unique_ptr<host::Presenter> make_none_presenter() { return std::make_unique<NonePresenter>(); }

}  // namespace frontend
