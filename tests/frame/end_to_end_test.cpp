#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/binary.h"

namespace {

using testing_support::run_binary;

const std::string banner = "\x1b[7;43m NIMB \x1b[m nimbrel ver0.30\n\r";
const std::string virtual_time = "NIMBREL_CLOCK=1000000000";

struct BinaryCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;  // standard input: the keyboard of the headless front end
    int status;
    std::string out;
};

class EndToEnd : public testing::TestWithParam<BinaryCase> {};

TEST_P(EndToEnd, EndsAsTheInputOrTheTimeLimitSays) {
    const BinaryCase& r = GetParam();
    auto run = run_binary(r.arguments, {virtual_time}, r.input);
    EXPECT_EQ(run.status, r.status);
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndToEnd,
    testing::Values(BinaryCase{"time_limit", {"-t=60"}, "", 1, ""},
                    BinaryCase{"key", {}, "x", 0, banner},
                    BinaryCase{"backspace", {}, "\b", 1, ""},
                    BinaryCase{"key_before_the_time_limit", {"-t=60"}, " ", 0, banner},
                    // A code 0 is no key; read one a frame, the key after 20000 of them still comes.
                    BinaryCase{"key_after_many_codes_of_nothing", {}, std::string(20000, '\0') + "x", 0, banner}),
    [](const auto& info) { return std::string(info.param.name); });

struct Paced {
    const char* machine;
    std::string line;  // what the PC/AT page switch's own retrace wait shows, or not
    int frames;        // frames of 5 retraces until one second has passed
};

class RetraceLines : public testing::TestWithParam<Paced> {};

TEST_P(RetraceLines, OneLinePerFrameUntilTheLimit) {
    const Paced& p = GetParam();
    auto run = run_binary({"-t=1", "-@"}, {virtual_time, std::string("NIMBREL_MACHINE=") + p.machine});
    std::string expected;
    for (int i = 0; i < p.frames; ++i) expected += p.line;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RetraceLines,
                         testing::Values(Paced{"at", "vsync : 1\n\r", 15},     // 70.086 Hz
                                         Paced{"pc98", "vsync : 0\n\r", 12}),  // 56.42 Hz
                         [](const auto& info) { return std::string(info.param.machine); });

// With no retraces to wait for, the PC-98 waits for nothing in a frame at all: the time limit
// must come all the same.
class NoWaitTimeLimit : public testing::TestWithParam<const char*> {};

TEST_P(NoWaitTimeLimit, EndsTheRun) {
    auto run = run_binary({"-t=1", "-w=0"}, {virtual_time, std::string("NIMBREL_MACHINE=") + GetParam()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Machines, NoWaitTimeLimit, testing::Values("at", "pc98", "pc98-31k"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

// The peak resident memory, in KiB, of an hour's run in virtual time with standard input read
// from `input`; -1 when it did not run to its time limit. Measured by time(1), whose child the
// run is: a child of this test would count this test's own memory as its peak.
long peak_memory_of_an_hour(const std::string& input) {
    const auto run = testing_support::run_command(
        {"sh", "-c", "exec /usr/bin/time -f %M \"$0\" -t=3600 < " + input + " > /dev/null; ", NIMBREL_BINARY},
        {"NIMBREL_DISPLAY=none", virtual_time, "NIMBREL_MACHINE=at", "NIMBREL_CAPTURE="}, std::chrono::seconds(120));
    if (run.status != 1 || run.output.size() < 2) return -1;
    // Its last line, after the one on the status.
    return std::atol(run.output.substr(run.output.find_last_of('\n', run.output.size() - 2) + 1).c_str());
}

// Input that never ends and never ends the run (code 0 after code 0) is taken no faster than the
// run reads it: the memory of a run fed from /dev/zero for an hour stays that of one fed nothing.
TEST(EndToEndInput, EndlessCodesOfNothingTakeNoMoreMemoryThanNoInput) {
    if (::access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "/usr/bin/time is not installed";
    const long fed_nothing = peak_memory_of_an_hour("/dev/null");
    const long fed_zeros = peak_memory_of_an_hour("/dev/zero");
    ASSERT_GT(fed_nothing, 0);
    ASSERT_GT(fed_zeros, 0);
    EXPECT_LT(fed_zeros - fed_nothing, 1024) << fed_nothing << " KiB fed nothing, " << fed_zeros << " KiB fed zeros";
}

// A run whose output or errors go through a pipe to what started it (`ssh host nimbrel`, a
// script) and whose input is at its end: when the other end goes away nobody sees the run and
// nothing but a signal could end it; it ends as a hang-up. In real time, with a limit it would
// otherwise reach.
TEST(EndToEndCaller, ACallerGoneFromThePipeEndsTheRunAsAHangUp) {
    for (const char* redirection : {"2>/dev/null", "2>&1 >/dev/null"}) {
        SCOPED_TRACE(redirection);
        const auto run = testing_support::run_command(
            {"bash", "-c", "\"$0\" -t=5 </dev/null " + std::string(redirection) + " | sleep 0.3; echo ${PIPESTATUS[0]}",
             NIMBREL_BINARY},
            {"NIMBREL_DISPLAY=none", "NIMBREL_CLOCK=", "NIMBREL_MACHINE=at", "NIMBREL_CAPTURE="}, std::chrono::seconds(20));
        EXPECT_EQ(run.output, "129\n");
    }
}

}  // namespace
