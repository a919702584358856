#include "platform/host/console_font.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace {

// Only a console of this machine's can say what its font has: a pseudo-terminal (a terminal
// emulator's, or a login over ssh with TERM=linux) or no terminal at all says nothing.
TEST(ConsoleFont, OnlyAConsoleSaysWhatItsFontHas) {
    static constexpr char32_t half_blocks[] = {U'\u2580', U'\u2584'};
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    for (int fd : {slave, master, pipe_ends[0], -1}) EXPECT_EQ(host::console_font_has(fd, half_blocks), std::nullopt) << fd;
    for (int fd : {master, slave, pipe_ends[0], pipe_ends[1]}) ::close(fd);
}

}  // namespace
