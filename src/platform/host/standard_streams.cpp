#include "platform/host/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {
namespace {
int first_output_error = 0;
}  // namespace

void standard_streams_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free number is this one, every lower one being open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened != -1) ::close(opened);
    }
}

int standard_output_error() { return first_output_error; }

void standard_output_failed(int error) {
    if (first_output_error == 0) first_output_error = error;
}

}  // namespace host
