#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>

#include "control/messages.h"

namespace {

// Runs the binary with a terminal as its standard output, in the locale of the given variables
// (NAME=value; the others unset), on the machine named, and returns what the terminal received.
std::string run_on_terminal(std::initializer_list<const char*> locale, const char* machine = "at", int status_expected = 0) {
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES"}) unsetenv(name);
        for (const char* setting : locale) putenv(const_cast<char*>(setting));
        setenv("NIMBREL_DISPLAY", "none", 1);
        setenv("NIMBREL_CLOCK", "1", 1);
        setenv("NIMBREL_MACHINE", machine, 1);
        execl(NIMBREL_BINARY, "nimbrel", "-?", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string received;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) received.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;  // EIO once the program has closed the terminal
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == status_expected) << status;
    return received;
}

TEST(ConsoleOnTerminal, JapaneseTextIsShownInTheTerminalsCharacterSet) {
    std::string shown = run_on_terminal({"LANG=ja_JP.UTF-8"});
    EXPECT_NE(shown.find("使い方     : nimbrel [options]"), std::string::npos);
    EXPECT_NE(shown.find("    -s=<star>  : 星の数            (default  40)"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[7;43m NIMB \x1b[m"), std::string::npos);
}

TEST(ConsoleOnTerminal, ShiftJisTerminalGetsTheBytesUnchanged) {
    std::string shown = run_on_terminal({"LANG=ja_JP.SJIS"});
    EXPECT_NE(shown.find(std::string(usage_text_ja[4]).substr(0, 48)), std::string::npos);
}

// Japanese messages asked for on a terminal whose character set has no Japanese in it: the
// texts would be stray bytes there, so they come in English.
TEST(ConsoleOnTerminal, ATerminalWithoutJapaneseGetsTheEnglishTexts) {
    std::string shown = run_on_terminal({"LC_MESSAGES=ja_JP.UTF-8", "LC_CTYPE=C"});
    EXPECT_NE(shown.find("usage  : nimbrel [options]"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x82'), std::string::npos) << shown;
    // LC_ALL speaks for both.
    EXPECT_NE(run_on_terminal({"LC_ALL=ja_JP.UTF-8", "LC_CTYPE=C"}).find("使い方"), std::string::npos);
}

// The refusals that are Japanese on every terminal: where the terminal has no place for a
// character it gets '?', never the raw Shift-JIS bytes, which would be other characters there or
// controls (0x85 is a new line in ISO 8859, 0x90 starts a string that hides what follows).
TEST(ConsoleOnTerminal, ATerminalWithoutJapaneseGetsQuestionMarksForTheAlwaysJapaneseTexts) {
    for (const char* charset : {"LC_ALL=C", "LC_ALL=POSIX", "LC_ALL=en_US.ISO-8859-1"}) {
        const std::string shown = run_on_terminal({charset}, "pc98-hires", 255);
        SCOPED_TRACE(charset);
        EXPECT_NE(shown.find('?'), std::string::npos) << shown;
        for (char c : shown) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << shown;
    }
}

}  // namespace
