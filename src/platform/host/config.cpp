#include "platform/host/config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void complain(std::string* problem, const char* name, const char* value, const char* expected) {
    if (!problem) return;
    *problem += std::string("nimbrel: ") + name + "=" + value + " is not one of " + expected +
                "; using the default\n";
}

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
    config.japanese = locale_is_japanese();

    if (const char* value = env("NIMBREL_MACHINE")) {
        struct Name { const char* text; MachineKind kind; };
        static constexpr Name names[] = {{"at", MachineKind::pc_at},
                                         {"pc98", MachineKind::pc98},
                                         {"pc98-31k", MachineKind::pc98_31k},
                                         {"pc98-hires", MachineKind::pc98_hires},
                                         {"unsupported", MachineKind::unsupported}};
        bool known = false;
        for (const Name& name : names) {
            if (std::strcmp(value, name.text) == 0) { config.machine = name.kind; known = true; }
        }
        if (!known) complain(problem, "NIMBREL_MACHINE", value, "at, pc98, pc98-31k, pc98-hires, unsupported");
    }

    if (const char* value = env("NIMBREL_DISPLAY")) {
        struct Name { const char* text; DisplayKind kind; };
        static constexpr Name names[] = {{"auto", DisplayKind::automatic},
                                         {"fullscreen", DisplayKind::fullscreen},
                                         {"window", DisplayKind::window},
                                         {"terminal", DisplayKind::terminal},
                                         {"none", DisplayKind::none}};
        bool known = false;
        for (const Name& name : names) {
            if (std::strcmp(value, name.text) == 0) { config.display = name.kind; known = true; }
        }
        if (!known) complain(problem, "NIMBREL_DISPLAY", value, "auto, fullscreen, window, terminal, none");
    }

    if (const char* value = env("NIMBREL_CLOCK")) {
        char* end = nullptr;
        errno = 0;
        long long seconds = std::strtoll(value, &end, 10);
        if (errno == 0 && end && *end == '\0') {
            config.virtual_clock = seconds;
        } else {
            complain(problem, "NIMBREL_CLOCK", value, "a whole number of seconds");
        }
    }

    if (const char* value = env("NIMBREL_CAPTURE")) config.capture_dir = value;
    return config;
}

}  // namespace host
