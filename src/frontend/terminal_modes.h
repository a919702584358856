#pragma once
#include <map>
#include <string>
#include <string_view>

namespace frontend {

// Mouse reports of every motion, in SGR form: on for the run, off again after it.
inline constexpr std::string_view mouse_on_bytes = "\x1b[?1003h\x1b[?1006h";
inline constexpr std::string_view mouse_off_bytes = "\x1b[?1006l\x1b[?1003l";

// How the cursor and the mouse reports were before the run changed them, as the terminal answers
// `query`, and the bytes that put them back so.
class ModesBefore {
public:
    // Asked once, the first time the terminal is taken, on the alternate screen, where a terminal
    // that does not know the question (qterminal, zutty) shows its last letter for the picture to
    // cover, not among the shell's text. Taken again after a stop that could not be caught
    // (SIGSTOP), the terminal has the run's own modes still.
    static constexpr std::string_view query = "\x1b[?25$p\x1b[?1000$p\x1b[?1002$p\x1b[?1003$p\x1b[?1006$p";

    // Keeps what the terminal said of a mode: 1 set, 2 reset, 3 permanently set, 4 permanently
    // reset (0: it knows no such mode). False for a mode that `query` does not ask about.
    bool said(int mode, int state);

    // The screen is wiped before the main screen comes back: a terminal that ignored the switch to
    // its alternate screen (GNU screen's default) would otherwise keep the picture under the
    // shell's next lines, and on one that took it, the wipe falls on the alternate screen, which
    // is left. The cursor and the mouse reports as the terminal said they were before the run;
    // where it said nothing, the cursor shown and the reports off. A terminal only drawn on
    // (`drawn_from_elsewhere`) had no reports switched on, and those another program there asked
    // for stay on.
    std::string give_back_bytes(bool drawn_from_elsewhere) const;

private:
    bool was(int mode, int state) const;

    std::map<int, int> states_;
};

}  // namespace frontend
