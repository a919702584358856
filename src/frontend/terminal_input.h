#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/dos_key.h"

namespace frontend {

// One thing the terminal said on standard input.
struct TerminalEvent {
    enum class Kind {
        nothing,            // bytes that mean nothing to the machine (an unknown sequence)
        key,                // `key`
        typed,              // a key in an extended form, which stands for the bytes in `typed`
        mouse,              // SGR mouse report at `column`, `row` (1-based cells)
        mode_report,        // answer to a mode query: `mode` is in state `mode_state`
        device_attributes,  // answer to the device attributes query
        status_report,      // answer to the device status query: the terminal is well
    };
    enum class Button { none, left, middle, right, wheel };

    Kind kind = Kind::nothing;
    DosKey key;
    int column = 0, row = 0;
    Button button = Button::none;
    bool pressed = false;  // a press (or a motion with the button held); false: release or motion
    bool motion = false;
    int mode = 0, mode_state = 0;
    std::string typed;  // what a terminal sends for the key when it reports keys plainly
};

// Decodes the event at the front of `bytes` and returns how many bytes it took (at least one),
// or 0 when `bytes` is the start of a sequence that more bytes would finish and `more_may_come`.
// Without more to come, an unfinished sequence is the Esc key on its own.
size_t decode_terminal_input(std::string_view bytes, bool more_may_come, TerminalEvent& event);

// The events in the bytes read so far, in `events`; the bytes they took leave `pending`. A
// sequence left unfinished stays there for more bytes to finish while `more_may_come`; without,
// it is taken for what it seems: the Esc key on its own. A key in an extended form gives the
// events of the bytes it stands for, never a `typed` event.
void decode_terminal_events(std::string& pending, bool more_may_come, std::vector<TerminalEvent>& events);

}  // namespace frontend
