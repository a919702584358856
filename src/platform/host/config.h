#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class MachineKind { pc_at, pc98, pc98_31k, pc98_hires, unsupported };
enum class DisplayKind { automatic, fullscreen, window, terminal, none };

// Choices that belong to the host, not to the command line: they come from the environment.
struct Config {
    MachineKind machine = MachineKind::pc_at;
    DisplayKind display = DisplayKind::automatic;
    bool japanese = false;
    // Set: virtual time starting at this calendar second. Unset: real time.
    std::optional<int64_t> virtual_clock;
    std::string capture_dir;
};

// NIMBREL_MACHINE, NIMBREL_DISPLAY, NIMBREL_CLOCK, NIMBREL_CAPTURE and the locale.
// A value it does not know is reported in `problem` and the default is kept.
Config config_from_environment(std::string* problem = nullptr);

bool is_pc98(MachineKind kind);

}  // namespace host
