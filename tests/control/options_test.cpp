/*
 * Feeds argument lists to the option reader and checks what ends up in the global settings, on
 * standard output and in the stored error texts. The parameterised cases compare a snapshot of the
 * settings as a whole, so an option that disturbs another one's setting fails too. Settings and
 * cursor are globals that outlive a call, so each test calls fresh_machine() before it hands over
 * arguments. The last test calls next_option directly to pin how one argument is split and cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/messages.h"
#include "control/options.h"
#include "control/settings.h"
#include "support/fresh.h"

namespace {

using testing_support::fresh_machine;

// The initial values are the defaults expected after fresh_machine(), so a case that expects
// Settings{} claims that its arguments changed nothing.
struct Settings {
    int32_t star = 40, point = 200;
    uint16_t spiral = 0, odds = 500, wait = 5, vsync = 0, all = 0, novram = 0, timed = 0, limit = 60;
    bool operator==(const Settings&) const = default;
};

// The list fills Settings by position and must follow its member order; two swapped neighbours of
// the same type would still compile.
Settings current() {
    return {star_count, point_count, spiral_mode, edge_odds, vsync_wait,
            show_vsync, count_all_retraces, no_vram_save, timed_mode, time_limit};
}

// The static keeps the argument characters alive after the return, until the next call replaces
// them. The program's name fills index 0, so the arguments under test begin at 1.
int16_t read(const std::vector<std::string>& arguments) {
    static std::vector<std::string> kept;
    kept = arguments;
    std::vector<const char*> argv{"nimbrel"};
    for (const std::string& a : kept) argv.push_back(a.c_str());
    options_set_arguments(static_cast<int>(argv.size()), argv.data());
    return read_options();
}

struct Case {
    std::vector<std::string> arguments;
    Settings expected;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its quoted
// arguments, which keeps empty ones visible.
void PrintTo(const Case& c, std::ostream* os) {
    for (const std::string& a : c.arguments) *os << '"' << a << "\" ";
}

Settings with(auto change) {
    Settings s;
    change(s);
    return s;
}

class OptionReading : public ::testing::TestWithParam<Case> {};

// A refused or ignored value must also be silent, hence the check for empty output.
TEST_P(OptionReading, StoresWhatTheArgumentsSay) {
    fresh_machine();
    testing_support::StdoutCapture out;
    EXPECT_EQ(read(GetParam().arguments), 0);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(current(), GetParam().expected);
}

// 40000 wraps to -25536 and is refused as negative, so the default 40 stays, while 70000 wraps to
// 4464 and is stored. In "-s--5" the first minus separates and the second is the sign. A lone
// "-s=0" is accepted because 200 points remain. An empty argument matters only by position: after
// "foo" the search is already under way and passes over it, but directly after "-p=7" a new search
// begins there and reading stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionReading,
    ::testing::Values(
        // Every separator introduces the number; the separator is never its sign.
        Case{{"-s=100"}, with([](Settings& s) { s.star = 100; })},
        Case{{"/s:100"}, with([](Settings& s) { s.star = 100; })},
        Case{{"-s+100"}, with([](Settings& s) { s.star = 100; })},
        Case{{"-s-100"}, with([](Settings& s) { s.star = 100; })},
        Case{{"-S=100"}, with([](Settings& s) { s.star = 100; })},
        // Signs, trailing junk, missing digits, white space.
        Case{{"-s=-5"}, Settings{}},
        Case{{"-s--5"}, Settings{}},
        Case{{"-s=+7"}, with([](Settings& s) { s.star = 7; })},
        Case{{"-s=12abc"}, with([](Settings& s) { s.star = 12; })},
        Case{{"-s=abc"}, with([](Settings& s) { s.star = 0; })},
        Case{{"-s="}, with([](Settings& s) { s.star = 0; })},
        Case{{"-s= \t 9"}, with([](Settings& s) { s.star = 9; })},
        // The number keeps its low 16 bits, read as signed.
        Case{{"-s=40000"}, Settings{}},
        Case{{"-s=70000"}, with([](Settings& s) { s.star = 4464; })},
        Case{{"-s=65536"}, with([](Settings& s) { s.star = 0; })},
        Case{{"-p=32767"}, with([](Settings& s) { s.point = 32767; })},
        Case{{"-p=4294967297"}, with([](Settings& s) { s.point = 1; })},
        // Spiral mode takes 0..3 only.
        Case{{"-u=3"}, with([](Settings& s) { s.spiral = 3; })},
        Case{{"-u=4"}, Settings{}},
        Case{{"-u=-1"}, Settings{}},
        Case{{"-U:2"}, with([](Settings& s) { s.spiral = 2; })},
        // Timed mode goes on whatever its number says.
        Case{{"-t=-1"}, with([](Settings& s) { s.timed = 1; })},
        Case{{"-t=0"}, with([](Settings& s) { s.timed = 1; s.limit = 0; })},
        Case{{"-t"}, with([](Settings& s) { s.timed = 1; })},
        Case{{"-T=30"}, with([](Settings& s) { s.timed = 1; s.limit = 30; })},
        // Without a separator there is no number to store.
        Case{{"-s5"}, Settings{}},
        // Flags and the unlisted options.
        Case{{"-g"}, with([](Settings& s) { s.novram = 1; })},
        Case{{"-gvram"}, with([](Settings& s) { s.novram = 1; })},
        Case{{"-@", "-0"}, with([](Settings& s) { s.vsync = 1; s.all = 1; })},
        Case{{"-n=0"}, with([](Settings& s) { s.odds = 0; })},
        Case{{"-w=0", "-W=9"}, with([](Settings& s) { s.wait = 9; })},
        // Only the letter counts.
        Case{{"-star=5"}, with([](Settings& s) { s.star = 5; })},
        // Unknown letters and empty names are ignored.
        Case{{"-x=5", "-v", "-r", "--s=5", "-=5", "-", "/"}, Settings{}},
        // Arguments without a prefix are skipped.
        Case{{"foo", "-s=5"}, with([](Settings& s) { s.star = 5; })},
        Case{{"foo", "", "-s=5"}, with([](Settings& s) { s.star = 5; })},
        // An empty argument where a search begins ends the reading.
        Case{{"", "-s=5"}, Settings{}},
        Case{{"-p=7", "", "-s=5"}, with([](Settings& s) { s.point = 7; })},
        // The later of two accepted values wins; a refused one changes nothing.
        Case{{"-s=0", "-s=3"}, with([](Settings& s) { s.star = 3; })},
        Case{{"-s=8", "-s=-1"}, with([](Settings& s) { s.star = 8; })}));

// Either count may be zero alone; only both together make the reading fail with -1.
TEST(OptionReading, NoStarsAtAllStoresTheMessageInBothLanguages) {
    fresh_machine();
    EXPECT_EQ(read({"-p=0", "-s=0"}), -1);
    EXPECT_STREQ(error_text_en, no_stars_message_en);
    EXPECT_STREQ(error_text_ja, no_stars_message_ja);
}

// The 9 given before "-?" stays stored, while the zeros after it are never read. rfind from
// position 0 matches only at the start, so this asks whether the output begins with the usage
// text.
TEST(OptionReading, UsageCutsTheRestShort) {
    fresh_machine();
    testing_support::StdoutCapture out;
    EXPECT_EQ(read({"-s=9", "-?", "-p=0", "-s=0"}), -1);
    std::string text = out.text();
    EXPECT_EQ(text.rfind(usage_text_en[0], 0), 0u);
    EXPECT_EQ(star_count, 9);
    EXPECT_EQ(point_count, 200);
    EXPECT_STREQ(error_text_en, "");  // the no-stars check was never made
}

// The cursor is the index of the next argument to look at. The first call skips "x" at 1, takes
// index 2 and leaves 3. The value keeps its separator, and the later '=' is ordinary text.
TEST(NextOption, SplitsAtTheFirstSeparatorAndCutsLongArguments) {
    fresh_machine();
    std::string long_argument = "-s=" + std::string(300, '7');
    std::vector<const char*> argv{"nimbrel", "x", "-abc:d=e", long_argument.c_str()};
    options_set_arguments(static_cast<int>(argv.size()), argv.data());
    char name[option_text_room], value[option_text_room];

    ASSERT_EQ(next_option(name, value), 0);
    EXPECT_STREQ(name, "abc");
    EXPECT_STREQ(value, ":d=e");
    EXPECT_EQ(option_cursor, 3);

    // The limit covers name and value together: 's', '=' and 125 digits make 127.
    ASSERT_EQ(next_option(name, value), 0);
    EXPECT_STREQ(name, "s");
    EXPECT_EQ(std::string(value), "=" + std::string(125, '7'));  // 127 characters of option text

    // The end is reported as 1 with both buffers emptied, so nothing of the previous option
    // lingers in them.
    EXPECT_EQ(next_option(name, value), 1);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(value, "");
    EXPECT_EQ(option_cursor, 4);
}

}  // namespace
