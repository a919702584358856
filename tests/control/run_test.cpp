#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "control/messages.h"
#include "platform/host/machine_state.h"
#include "platform/random.h"
#include "support/binary.h"
#include "support/fresh.h"

namespace {

using host::MachineKind;
using testing_support::BinaryRun;
using testing_support::run_binary;

std::string join(const char* const* lines, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += lines[i];
    return text;
}

const std::string usage_en = join(usage_text_en, usage_line_count);
const std::string usage_ja = join(usage_text_ja, usage_line_count);
const std::string wrong_machine = std::string(machine_message_ja) + machine_message_en;

struct EndToEnd {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string out;
    int status;
};

void PrintTo(const EndToEnd& c, std::ostream* os) { *os << c.what; }

class ProgramRun : public ::testing::TestWithParam<EndToEnd> {};

TEST_P(ProgramRun, WritesExactlyTheseBytesAndEndsWithThisStatus) {
    const EndToEnd& c = GetParam();
    std::vector<std::string> environment{"NIMBREL_CLOCK=1000"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    BinaryRun run = run_binary(c.arguments, environment);
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramRun,
    ::testing::Values(
        EndToEnd{"usage in English", {"-?"}, {"LANG=C.UTF-8"}, usage_en, 0},
        EndToEnd{"usage in Japanese", {"-?"}, {"LANG=ja_JP.UTF-8"}, usage_ja, 0},
        EndToEnd{"LC_ALL decides before LANG", {"/?"}, {"LC_ALL=ja_JP.SJIS", "LANG=C"}, usage_ja, 0},
        EndToEnd{"no stars in English", {"-s=0", "-p=0"}, {}, no_stars_message_en, 0},
        EndToEnd{"no stars in Japanese", {"-s=0", "-p=0"}, {"LANG=ja_JP.UTF-8"}, no_stars_message_ja, 0},
        EndToEnd{"usage before the no-stars check", {"-?", "-p=0", "-s=0"}, {}, usage_en, 0},
        EndToEnd{"unsupported machine", {}, {"NIMBREL_MACHINE=unsupported"}, wrong_machine, 255},
        EndToEnd{"unsupported machine, usage asked", {"-?"}, {"NIMBREL_MACHINE=unsupported"}, wrong_machine, 255},
        EndToEnd{"unsupported machine, Japanese locale", {}, {"NIMBREL_MACHINE=unsupported", "LANG=ja_JP"},
                 wrong_machine, 255},
        EndToEnd{"high resolution", {"-?"}, {"NIMBREL_MACHINE=pc98-hires"}, hires_message_ja, 255},
        EndToEnd{"PC-98 usage", {"-?"}, {"NIMBREL_MACHINE=pc98"}, usage_en, 0}));

TEST(ProgramRun, UnknownHostSettingIsNamedAndTheDefaultKept) {
    BinaryRun run = run_binary({"-?"}, {"NIMBREL_MACHINE=vax", "NIMBREL_CLOCK=5"});
    EXPECT_EQ(run.out, usage_en);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("NIMBREL_MACHINE=vax"), std::string::npos);
}

// What a shell command writes, and its wait status.
struct ShellRun {
    int status;
    std::string said;
};
ShellRun run_shell(const std::string& command) {
    FILE* run = popen(command.c_str(), "r");
    if (!run) return {-1, "popen failed"};
    std::string said;
    for (int c; (c = std::fgetc(run)) != EOF;) said += static_cast<char>(c);
    return {pclose(run), said};
}

// A run that only writes a text (the usage, the no-stars message) and cannot write it ends as a
// failure and says why, rather than as done; a run that took the screen keeps the status that
// says how it ended, its banner lost without a word.
TEST(ProgramRun, TextThatCannotBeWrittenIsAFailureOnlyWhereTheTextWasTheRun) {
    const std::string cannot_write = "nimbrel: cannot write to standard output (No space left on device)\n";
    struct Case {
        const char* what;
        std::string arguments, input;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"the usage", "'-?'", "", 255, cannot_write},
        {"the no-stars message", "-s=0 -p=0", "", 255, cannot_write},
        {"a run ended by a key, its banner lost", "-t=5", "x", 0, ""},
        {"a run ended by the time limit", "-t=0", "", 1, ""},
    };
    for (const Case& c : cases) {
        // Every write to /dev/full fails; standard error is what the pipe reads.
        const ShellRun run = run_shell("printf '" + c.input + "' | NIMBREL_DISPLAY=none NIMBREL_CLOCK=1000 exec " +
                                       NIMBREL_BINARY + " " + c.arguments + " 2>&1 >/dev/full");
        ASSERT_TRUE(WIFEXITED(run.status)) << c.what << ": " << run.status;
        EXPECT_EQ(WEXITSTATUS(run.status), c.status) << c.what;
        EXPECT_EQ(run.said, c.said) << c.what;
    }
    // A reader that has stopped reading (`| head -1`; here gone before the run writes) is no
    // failure to tell of, as a broken pipe ends any tool quietly: the status alone says so.
    const ShellRun gone = run_shell(std::string("exec 3>&1; { sleep 0.2; NIMBREL_DISPLAY=none NIMBREL_CLOCK=1000 ") +
                                    NIMBREL_BINARY + " '-?' 2>&3; echo \"status $?\" >&3; } | true");
    EXPECT_EQ(gone.said, "status 255\n");
}

// The binary run for one frame with its address space limited to `kib` KiB.
[[maybe_unused]] ShellRun run_with_memory_limit(int kib) {
    return run_shell("ulimit -v " + std::to_string(kib) + "; NIMBREL_DISPLAY=none NIMBREL_CLOCK=1 exec " + NIMBREL_BINARY +
                     " -t=0 </dev/null 2>&1 >/dev/null");
}

// Memory that runs out under the host's own parts (the simulated machine, at the start) ends the
// run as not enough memory does, with a line that says so, not with an abort, however little
// there is: the limits swept meet it at every step of the start. Below them the system's loader
// refuses to start the program (127), and the C++ runtime may find no room to raise the shortage
// at all; neither is the program's doing. Above them the timed run ends as timed (1).
TEST(ProgramRun, HostMemoryRunningOutEndsAsNotEnoughMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#else
    int short_of_memory = 0;
    for (int kib = 5000; kib <= 9000; kib += 100) {
        const ShellRun run = run_with_memory_limit(kib);
        const bool runtime_without_room = run.said == "terminate called without an active exception\n";
        if (WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGABRT && runtime_without_room) continue;
        ASSERT_TRUE(WIFEXITED(run.status)) << kib << " KiB: " << run.status << ": " << run.said;
        const int status = WEXITSTATUS(run.status);
        if (status == 127) {
            EXPECT_NE(run.said.find("error while loading shared libraries"), std::string::npos) << kib << " KiB: " << run.said;
        } else if (status == 255) {
            EXPECT_EQ(run.said, "nimbrel: not enough memory\n") << kib << " KiB";
            ++short_of_memory;
        } else {
            EXPECT_EQ(status, 1) << kib << " KiB: " << run.said;
            EXPECT_EQ(run.said, "") << kib << " KiB";
        }
    }
    EXPECT_GT(short_of_memory, 0) << "no limit swept ran the program short of memory";
#endif
}

bool screen_untouched() {
    const host::Machine& m = host::machine();
    for (const auto& page : m.screen.pages)
        if (std::any_of(page.begin(), page.end(), [](uint8_t p) { return p != 0; })) return false;
    return !m.screen.graphics_open && !m.screen.display_on && m.text.cursor_visible;
}

TEST(RunSequence, FailedAllocationWritesOneMemoryMessage) {
    struct Case {
        const char* what;
        bool japanese;
        uint64_t heap_bytes;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"no room for the large stars", false, 100, {"-s=40"}, memory_message_en},
        {"no room for the large stars, Japanese", true, 100, {"-s=40"}, memory_message_ja},
        {"no room for the small stars after the large ones", false, 32767 * 12, {"-s=32767", "-p=32767"},
         memory_message_en},
        {"no room for small stars alone", true, 1000, {"-s=0", "-p=200"}, memory_message_ja},
    };
    for (const Case& c : cases) {
        testing_support::fresh_machine(testing_support::config_for(MachineKind::pc_at, c.japanese));
        host::machine().heap.limit = c.heap_bytes;
        testing_support::StdoutCapture out;
        int result = testing_support::run_in_process(c.arguments);
        EXPECT_EQ(out.text(), c.message) << c.what;
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_EQ(result & 0xFF, 255) << c.what;
        EXPECT_TRUE(screen_untouched()) << c.what;
    }
}

TEST(RunSequence, SeedTakesTheLowSixteenBitsOfTheClock) {
    auto state_after_run_at = [](int64_t second) {
        host::Config config = testing_support::config_for(MachineKind::pc_at);
        config.virtual_clock = second;
        testing_support::fresh_machine(config);
        testing_support::StdoutCapture out;
        testing_support::run_in_process({"-?"});
        return rand15_state();
    };
    const int64_t second = 1'766'000'123;
    EXPECT_EQ(state_after_run_at(second), static_cast<uint32_t>(second & 0xFFFF));
    EXPECT_EQ(state_after_run_at(second), state_after_run_at(second));
    EXPECT_EQ(state_after_run_at(second), state_after_run_at(second + 65536));
    EXPECT_NE(state_after_run_at(second), state_after_run_at(second + 1));
}

TEST(Random, FollowsTheLinearCongruence) {
    rand15_seed(0);
    // s1 = 1, s2 = 22695478, s3 = 22695478 * 22695477 + 1 mod 2^32.
    EXPECT_EQ(rand15(), 0);
    EXPECT_EQ(rand15(), (22695478u >> 16) & 0x7FFF);
    uint32_t s3 = 22695478u * 22695477u + 1u;
    EXPECT_EQ(rand15(), (s3 >> 16) & 0x7FFF);
    rand15_seed(0xFFFFFFFF);
    for (int i = 0; i < 1000; ++i) EXPECT_LE(rand15(), 32767);
    rand15_seed(1);
    EXPECT_EQ(random_below(0), 0u);
    EXPECT_EQ(rand15_state(), 1u * 22695477u + 1u);  // a draw of range 0 still takes a number
}

}  // namespace
