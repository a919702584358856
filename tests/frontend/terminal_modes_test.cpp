#include "frontend/terminal_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using frontend::ModesBefore;

// The terminal is given back with the cursor and the mouse reports as it said they were; what it
// did not say is taken for the usual (cursor shown, reports off).
TEST(ModesBefore, TheTerminalGetsBackTheCursorAndMouseReportsItSaidItHad) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> said;  // mode, state
        bool elsewhere;
        std::string bytes;
    };
    const std::string wipe = "\x1b[?2026l\x1b[m\x1b[H\x1b[2J";
    const Case cases[] = {
        {"nothing said", {}, false, "\x1b[?1006l\x1b[?1003l" + wipe + "\x1b[?25h\x1b[?1049l"},
        {"cursor hidden, clicks reported", {{25, 2}, {1000, 1}, {1006, 3}, {1003, 2}}, false,
         "\x1b[?1006l\x1b[?1003l\x1b[?1000h\x1b[?1006h" + wipe + "\x1b[?25l\x1b[?1049l"},
        {"cursor permanently hidden", {{25, 4}}, false, "\x1b[?1006l\x1b[?1003l" + wipe + "\x1b[?25l\x1b[?1049l"},
        {"unknown modes", {{25, 0}, {1002, 0}}, false, "\x1b[?1006l\x1b[?1003l" + wipe + "\x1b[?25h\x1b[?1049l"},
        {"only drawn on", {{1002, 1}}, true, "\x1b[?1002h" + wipe + "\x1b[?25h\x1b[?1049l"},
    };
    for (const Case& c : cases) {
        ModesBefore modes;
        for (auto [mode, state] : c.said) EXPECT_TRUE(modes.said(mode, state)) << c.name;
        EXPECT_EQ(modes.give_back_bytes(c.elsewhere), c.bytes) << c.name;
    }
}

TEST(ModesBefore, AModeNotAskedAboutIsNotKept) {
    ModesBefore modes;
    EXPECT_FALSE(modes.said(2026, 1));
    EXPECT_FALSE(modes.said(1049, 1));
    EXPECT_EQ(modes.give_back_bytes(true), ModesBefore().give_back_bytes(true));
}

}  // namespace
