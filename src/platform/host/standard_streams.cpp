#include "platform/host/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

void standard_streams_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free number is this one, every lower one being open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened != -1) ::close(opened);
    }
}

}  // namespace host
