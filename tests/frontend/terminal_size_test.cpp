#include <gtest/gtest.h>

#include "frontend/terminal_size.h"

namespace {

using frontend::TerminalSize;

// What the terminal reports wins; where it says 0 (or cannot be asked), $COLUMNS and $LINES tell
// when they hold a size a terminal can have; else 80x24. Each on its own.
TEST(TerminalSize, AnUnknownSizeComesFromTheEnvironmentOrIs80By24) {
    struct Case {
        int columns, rows;
        const char* columns_variable;
        const char* lines_variable;
        TerminalSize size;
    };
    const Case cases[] = {
        {100, 30, nullptr, nullptr, {100, 30}},
        {100, 30, "132", "43", {100, 30}},
        {0, 0, nullptr, nullptr, {80, 24}},  // a serial console
        {0, 0, "132", "43", {132, 43}},
        {0, 30, "132", "43", {132, 30}},
        {100, 0, nullptr, "43", {100, 43}},
        {0, 0, "1", "65535", {1, 65535}},
        {0, 0, "0", "65536", {80, 24}},
        {0, 0, "-5", "", {80, 24}},
        {0, 0, "12x", " 40", {80, 24}},
        {0, 0, "99999999999", "wide", {80, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frontend::choose_terminal_size(c.columns, c.rows, c.columns_variable, c.lines_variable), c.size)
            << c.columns << "x" << c.rows << " " << (c.columns_variable ? c.columns_variable : "unset") << " "
            << (c.lines_variable ? c.lines_variable : "unset");
    }
}

}  // namespace
