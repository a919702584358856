#include "platform/host/config.h"

#include "platform/host/terminal_charset.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace host {
namespace {

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void complain(std::string* problem, const char* name, const char* value, const std::string& wanted) {
    if (!problem) return;
    *problem += std::string("nimbrel: ") + name + "=" + value + " is not " + wanted + "; using the default\n";
}

template <typename Kind>
struct Named {
    const char* text;
    Kind kind;
};

// Sets `choice` from the variable when it names one of `names`; otherwise says so and keeps it.
template <typename Kind>
void choose(std::string* problem, const char* variable, Kind& choice,
            std::initializer_list<Named<Kind>> names) {
    const char* value = env(variable);
    if (!value) return;
    std::string expected;
    for (const Named<Kind>& name : names) {
        if (std::strcmp(value, name.text) == 0) {
            choice = name.kind;
            return;
        }
        expected += (expected.empty() ? "" : ", ") + std::string(name.text);
    }
    complain(problem, variable, value, "one of " + expected);
}

// The calendar clock is 32 bits wide: a start second that fits them, read as signed or unsigned,
// is all it can show, and the seconds a run adds to it stay far from overflowing.
constexpr long long earliest_clock = std::numeric_limits<int32_t>::min();
constexpr long long latest_clock = std::numeric_limits<uint32_t>::max();

bool locale_is_japanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = env(name)) return std::strncmp(value, "ja", 2) == 0;
    }
    return false;
}

}  // namespace

bool is_pc98(MachineKind kind) {
    return kind == MachineKind::pc98 || kind == MachineKind::pc98_31k ||
           kind == MachineKind::pc98_hires;
}

Config config_from_environment(std::string* problem) {
    Config config;
    config.japanese = locale_is_japanese() && japanese_can_be_shown();

    choose(problem, "NIMBREL_MACHINE", config.machine,
           {{"at", MachineKind::pc_at},
            {"pc98", MachineKind::pc98},
            {"pc98-31k", MachineKind::pc98_31k},
            {"pc98-hires", MachineKind::pc98_hires},
            {"unsupported", MachineKind::unsupported}});
    choose(problem, "NIMBREL_DISPLAY", config.display,
           {{"auto", DisplayKind::automatic},
            {"fullscreen", DisplayKind::fullscreen},
            {"window", DisplayKind::window},
            {"terminal", DisplayKind::terminal},
            {"none", DisplayKind::none}});

    if (const char* value = env("NIMBREL_CLOCK")) {
        // Digits alone, with an optional minus: a space before is refused as one after is.
        const char* const value_end = value + std::strlen(value);
        long long seconds = 0;
        const auto [end, error] = std::from_chars(value, value_end, seconds);
        if (error == std::errc{} && end == value_end && seconds >= earliest_clock && seconds <= latest_clock) {
            config.virtual_clock = seconds;
        } else {
            complain(problem, "NIMBREL_CLOCK", value,
                     "a whole number of seconds from " + std::to_string(earliest_clock) + " to " +
                         std::to_string(latest_clock));
        }
    }

    if (const char* value = env("NIMBREL_CAPTURE")) config.capture_dir = value;
    return config;
}

}  // namespace host
