#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "platform/host/write_all.h"

namespace {

// A non-blocking pipe that is full again and again: every byte arrives, in order, once the
// reader takes them. A pipe with no reader left takes nothing, and the write gives up, saying why.
TEST(WriteAll, WaitsForRoomAndLosesNothing) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    std::string bytes(1 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);

    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(n));
    });
    EXPECT_TRUE(host::write_all(ends[1], bytes));
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes";

    // The program ignores SIGPIPE; so does this part of the test.
    auto* before = std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    EXPECT_FALSE(host::write_all(ends[1], bytes));
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
    std::signal(SIGPIPE, before);
}

}  // namespace
