#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <utility>

#include "frontend/terminal_keys.h"
#include "platform/host/job_control.h"
#include "platform/host/termination.h"

namespace {

// A fresh pseudo-terminal, and a child process in a session of its own whose controlling
// terminal it is, with the child's group in its foreground.
class TerminalKeysOnAPty : public ::testing::Test {
protected:
    void SetUp() override {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(::grantpt(master_), 0);
        ASSERT_EQ(::unlockpt(master_), 0);
        const char* name = ::ptsname(master_);
        ASSERT_NE(name, nullptr);
        slave_ = ::open(name, O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
    }
    void TearDown() override {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }

    // Runs `body` in the child with the terminal as its standard input; its status, or 128 + the
    // signal that ended or stopped it.
    template <typename Body>
    int in_child(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            if (::ioctl(slave_, TIOCSCTTY, 0) != 0 || ::dup2(slave_, STDIN_FILENO) < 0) ::_exit(100);
            ::_exit(body());
        }
        int wstatus = 0;
        if (::waitpid(pid, &wstatus, WUNTRACED) != pid) return -1;
        if (WIFSTOPPED(wstatus)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return 128 + WSTOPSIG(wstatus);
        }
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }

    bool modes_as_before() const {
        termios now{};
        if (::tcgetattr(slave_, &now) != 0) return false;
        return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
               std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
    }

    int master_ = -1, slave_ = -1;
    termios before_{};
};

// A termination signal that comes while the screen is not taken ends the process at once; a
// terminal whose keys are held then still gets its modes back.
TEST_F(TerminalKeysOnAPty, ASignalOutsideTheTakenScreenStillGivesTheModesBack) {
    const int status = in_child([] {
        host::termination_install();
        frontend::TerminalKeys keys(STDIN_FILENO);
        termios held{};
        ::tcgetattr(STDIN_FILENO, &held);
        if (!keys.taken() || (held.c_lflag & (ICANON | ECHO | ISIG)) != 0) return 1;
        ::raise(SIGTERM);
        return 2;
    });
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_TRUE(modes_as_before());
}

// A stop from outside gives the modes back before the process stops; once it goes on, the keys are
// taken again. (In a session of its own, which no shell looks after, the stop itself is let go by.)
TEST_F(TerminalKeysOnAPty, AStopGivesTheModesBackAndTheKeysAreTakenAgainAfterIt) {
    const int status = in_child([this] {
        host::job_control_install();
        frontend::TerminalKeys keys(STDIN_FILENO);
        if (!keys.taken()) return 1;
        ::raise(SIGTSTP);
        if (!modes_as_before()) return 2;
        keys.pump();
        termios held{};
        ::tcgetattr(STDIN_FILENO, &held);
        return (held.c_lflag & (ICANON | ECHO | ISIG)) == 0 ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(modes_as_before());
}

// After a stop that cannot be caught (SIGSTOP), the shell puts its own modes back before it lets
// the run go on; the keys are taken again all the same, and the first modes are the ones given
// back at the end.
TEST_F(TerminalKeysOnAPty, AfterAStopThatCannotBeCaughtTheKeysAreTakenAgain) {
    const int status = in_child([this] {
        host::job_control_install();
        frontend::TerminalKeys keys(STDIN_FILENO);
        if (!keys.taken()) return 1;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &before_);  // what the shell does meanwhile
        ::raise(SIGCONT);
        keys.pump();
        termios held{};
        ::tcgetattr(STDIN_FILENO, &held);
        return (held.c_lflag & (ICANON | ECHO | ISIG)) == 0 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(modes_as_before());
}

// Stopped by a signal that cannot be caught and continued in the background (`bg`): the shell has
// the terminal and its own modes on it. The run leaves both, and the user's typing, to it.
TEST_F(TerminalKeysOnAPty, AfterAStopThatCannotBeCaughtARunInTheBackgroundLeavesTheTerminalToTheShell) {
    ASSERT_EQ(::write(master_, "ls\n", 3), 3);  // typed at the shell meanwhile
    const int status = in_child([this] {
        host::job_control_install();
        frontend::TerminalKeys keys(STDIN_FILENO);
        if (!keys.taken()) return 1;
        // What the shell does meanwhile: its own modes on the terminal, and its group in front.
        termios shells = before_;
        shells.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &shells);
        const pid_t shell = ::fork();
        if (shell == 0) {
            ::setpgid(0, 0);
            ::pause();
            ::_exit(0);
        }
        ::setpgid(shell, shell);
        ::signal(SIGTTOU, SIG_IGN);
        if (::tcsetpgrp(STDIN_FILENO, shell) != 0) return 2;
        ::signal(SIGTTOU, SIG_DFL);
        ::raise(SIGCONT);
        for (int frame = 0; frame < 3; ++frame) keys.pump();
        termios now{};
        ::tcgetattr(STDIN_FILENO, &now);
        ::kill(shell, SIGKILL);
        return now.c_lflag == shells.c_lflag && !keys.taken() ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    // The typing is still there for the shell.
    char typed[8] = {};
    const int flags = ::fcntl(slave_, F_GETFL);
    ::fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    EXPECT_EQ(::read(slave_, typed, sizeof typed), 3);
}

// A run started in the background takes the keys once it is brought to the foreground.
TEST_F(TerminalKeysOnAPty, ARunBroughtToTheForegroundTakesTheKeys) {
    const int status = in_child([] {
        int to_run[2], to_shell[2];
        if (::pipe(to_run) != 0 || ::pipe(to_shell) != 0) return 10;
        const pid_t background = ::fork();
        char byte = 0;
        if (background == 0) {
            ::setpgid(0, 0);
            int result = 1;
            {
                frontend::TerminalKeys keys(STDIN_FILENO);
                if (!keys.taken() && ::write(to_shell[1], "a", 1) == 1 && ::read(to_run[0], &byte, 1) == 1) {
                    keys.pump();
                    result = keys.taken() ? 0 : 2;
                }
            }
            ::_exit(result);
        }
        ::setpgid(background, background);
        if (::read(to_shell[0], &byte, 1) != 1) return 11;
        ::signal(SIGTTOU, SIG_IGN);  // this shell hands its terminal over from the background
        if (::tcsetpgrp(STDIN_FILENO, background) != 0 || ::write(to_run[1], "b", 1) != 1) return 12;
        int wstatus = 0;
        ::waitpid(background, &wstatus, 0);
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 13;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(modes_as_before());
}

// A run in the background leaves the terminal to the foreground: it neither takes the keys nor
// touches the modes (which would stop it until brought to the foreground).
TEST_F(TerminalKeysOnAPty, ARunInTheBackgroundLeavesTheTerminalAlone) {
    const int status = in_child([] {
        const pid_t background = ::fork();
        if (background == 0) {
            ::setpgid(0, 0);
            frontend::TerminalKeys keys(STDIN_FILENO);
            ::_exit(keys.taken() ? 1 : 0);
        }
        int wstatus = 0;
        ::waitpid(background, &wstatus, WUNTRACED);
        if (WIFSTOPPED(wstatus)) {
            ::kill(background, SIGKILL);
            return 128 + WSTOPSIG(wstatus);
        }
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(modes_as_before());
}

// Under setsid the terminal is not the run's controlling one and has no foreground for it to be
// in: its keys are the run's all the same.
TEST_F(TerminalKeysOnAPty, ATerminalThatIsNotTheControllingOneGivesItsKeys) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        if (::dup2(slave_, STDIN_FILENO) < 0) ::_exit(100);
        int result = 1;
        {
            frontend::TerminalKeys keys(STDIN_FILENO);
            if (keys.taken()) result = 0;
        }
        ::_exit(result);
    }
    int wstatus = 0;
    ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus;
    EXPECT_TRUE(modes_as_before());
}

// A run in the background, whose keys are the shell's, still ends as a hang-up when its terminal
// goes away, where hang-ups are ignored and no signal says so (nohup, a shell that ignores them).
TEST_F(TerminalKeysOnAPty, ARunInTheBackgroundEndsWhenItsTerminalGoesAway) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The terminal goes away once the run is ready: its last master closed.
    std::thread closer([&] {
        char byte = 0;
        if (::read(ready[0], &byte, 1) == 1) ::close(std::exchange(master_, -1));
    });
    const int master = master_;
    const int status = in_child([&] {
        ::signal(SIGHUP, SIG_IGN);
        ::close(master);
        const pid_t background = ::fork();
        if (background == 0) {
            ::setpgid(0, 0);
            host::termination_install();
            frontend::TerminalKeys keys(STDIN_FILENO);
            if (keys.taken() || ::write(ready[1], "r", 1) != 1) ::_exit(1);
            for (int frame = 0; frame < 500 && host::termination_signal() == 0; ++frame) {
                keys.pump();
                ::usleep(10'000);
            }
            ::_exit(host::termination_signal() == SIGHUP ? 0 : 2);
        }
        ::setpgid(background, background);
        int wstatus = 0;
        ::waitpid(background, &wstatus, 0);
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 3;
    });
    if (master_ >= 0) ::write(ready[1], "x", 1);  // a child that never got ready: let the closer go
    closer.join();
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(status, 0);
}

}  // namespace
