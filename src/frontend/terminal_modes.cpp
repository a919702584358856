/*
 * Keeps the last state told for each mode asked about and builds from these one string of escape
 * sequences, whose order matters.
 */
#include "frontend/terminal_modes.h"

#include <algorithm>
#include <array>

namespace frontend {
namespace {

constexpr int cursor_mode = 25;
constexpr std::array<int, 4> mouse_modes = {1000, 1002, 1003, 1006};

}  // namespace

bool ModesBefore::said(int mode, int state) {
    const bool asked = mode == cursor_mode || std::find(mouse_modes.begin(), mouse_modes.end(), mode) != mouse_modes.end();
    if (asked) states_[mode] = state;
    return asked;
}

std::string ModesBefore::give_back_bytes(bool drawn_from_elsewhere) const {
    std::string bytes(drawn_from_elsewhere ? std::string_view() : mouse_off_bytes);
    // Comes after the switch-off, so that a mode told as set, say 1003 in state 1, ends up on.
    for (int mode : mouse_modes) {
        if (was(mode, 1) || was(mode, 3)) bytes += "\x1b[?" + std::to_string(mode) + "h";
    }
    // Attributes are reset before the wipe, since many terminals erase in the current background
    // colour.
    bytes += "\x1b[?2026l\x1b[m\x1b[H\x1b[2J";
    bytes += was(cursor_mode, 2) || was(cursor_mode, 4) ? "\x1b[?25l" : "\x1b[?25h";
    bytes += "\x1b[?1049l";
    return bytes;
}

bool ModesBefore::was(int mode, int state) const {
    const auto said = states_.find(mode);
    return said != states_.end() && said->second == state;
}

}  // namespace frontend
