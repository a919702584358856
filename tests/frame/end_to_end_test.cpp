#include <gtest/gtest.h>

#include <string>
#include <vector>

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
                    BinaryCase{"key_before_the_time_limit", {"-t=60"}, " ", 0, banner}),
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

}  // namespace
