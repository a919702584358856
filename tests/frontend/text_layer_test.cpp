#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/text_layer.h"

namespace {

TEST(TextLayer, KeepsWhatATeletypeShows) {
    struct Case {
        const char* what;
        std::vector<std::string> writes;
        int rows;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a line, then the cursor at the start of the next", {"vsync : 1\n\r"}, 25, {"vsync : 1", ""}},
        {"line after line from the top, written a byte at a time as well", {"vsync : ", "1", "\n\r", "vsync : 2"}, 25,
         {"vsync : 1", "vsync : 2"}},
        {"the top line scrolls away once the rows are full", {"a\n\rb\n\rc\n\rd"}, 3, {"b", "c", "d"}},
        {"a line feed alone keeps the column; a carriage return writes over the start", {"abc\ndef\rX"}, 25, {"abc", "X  def"}},
        {"a line feed keeps the column past the end of the new line", {"abc\nd"}, 25, {"abc", "   d"}},
        {"backspace steps back, never before the first column", {"ab\b\b\bc"}, 25, {"cb"}},
        {"other bytes, and both of a Shift-JIS character, show as question marks", {"\x83", "\x65\x1b", "e"}, 25,
         {"\x3f\x3f\x3f" "e"}},
    };
    for (const Case& c : cases) {
        frontend::TextLayer layer;
        for (const std::string& bytes : c.writes) layer.write(bytes, c.rows);
        EXPECT_EQ(layer.lines(), c.lines) << c.what;
        EXPECT_FALSE(layer.empty()) << c.what;
        layer.clear();
        EXPECT_TRUE(layer.empty()) << c.what;
    }
}

}  // namespace
