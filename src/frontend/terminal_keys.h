#pragma once
#include <termios.h>

#include <string>
#include <vector>

#include "frontend/terminal_input.h"

namespace frontend {

// The keys of a terminal that shows nothing of the run (its output goes elsewhere, or nothing is
// shown). While this lives the terminal hands over each key as it is typed, unseen, Ctrl-C and
// Ctrl-Z among them, as it does to the terminal front end; output is left as it is. Its modes
// come back exactly as they were when this goes, and also when the process dies of a crash or of
// a signal from outside, and while it is stopped from outside.
class TerminalKeys {
public:
    // Takes the keys of the terminal on `fd`, when it is one, once this process is in its
    // foreground: the keys of a run in the background belong to whoever is in front, until the
    // run is brought to the front.
    explicit TerminalKeys(int fd);
    ~TerminalKeys();
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    // Whether the keys are held now.
    bool taken() const;
    // Moves the keys typed since into the simulated keyboard. Never blocks.
    void pump();

private:
    // Sets the modes for the keys, ready to be given back at any time; when they cannot be set,
    // nothing is held.
    void take();

    const int fd_;
    const bool terminal_;
    termios saved_{};  // as the terminal was before the keys were first taken
    bool saved_known_ = false;
    bool closed_ = false;  // hung up: nothing more will come
    std::string pending_;
    std::vector<TerminalEvent> events_;
};

}  // namespace frontend
