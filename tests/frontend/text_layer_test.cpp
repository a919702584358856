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

frontend::CellPicture picture_of(int columns, int rows, frontend::TermColor color) {
    frontend::CellPicture p;
    p.columns = columns;
    p.rows = rows;
    p.cells.assign(static_cast<size_t>(columns * rows), frontend::Cell{color, color});
    return p;
}

// The cells where the next picture differs from the one shown: those the changes draw.
std::vector<size_t> differing(const frontend::CellPicture& shown, const frontend::CellPicture& next) {
    std::vector<size_t> at;
    for (size_t k = 0; k < next.cells.size(); ++k) {
        if (shown.cells[k] != next.cells[k]) at.push_back(k);
    }
    return at;
}

// Frame after frame of a 4x2 picture under text that grows, shrinks and goes.
TEST(TextOverPicture, LeavesThePictureUnderTheTextAndDrawsAgainWhatItLeaves) {
    const frontend::TermColor first = 1, second = 2;
    frontend::TextLayer text;
    frontend::TextOverPicture over;
    EXPECT_FALSE(over.needed(text));
    text.write("abcd", 2);

    // A picture drawn whole: nothing of it is kept back, and the text goes over all of it.
    frontend::CellPicture shown, next = picture_of(4, 2, first);
    ASSERT_TRUE(over.needed(text));
    over.lay_over(text, shown, next);
    EXPECT_EQ(next, picture_of(4, 2, first));
    shown = next;

    // Under the text (short of the last column) the picture stays as it was shown.
    next = picture_of(4, 2, second);
    over.lay_over(text, shown, next);
    EXPECT_EQ(differing(shown, next), (std::vector<size_t>{3, 4, 5, 6, 7}));
    shown = next;

    // Shorter text: the cells it has left are drawn again.
    text.clear();
    text.write("a", 2);
    next = picture_of(4, 2, second);
    over.lay_over(text, shown, next);
    EXPECT_EQ(differing(shown, next), (std::vector<size_t>{1, 2}));
    EXPECT_EQ(next.cells[0], (frontend::Cell{first, first}));
    shown = next;

    // No text: its last cell is drawn again, and then nothing more is needed.
    text.clear();
    ASSERT_TRUE(over.needed(text));
    next = picture_of(4, 2, second);
    over.lay_over(text, shown, next);
    EXPECT_EQ(differing(shown, next), (std::vector<size_t>{0}));
    EXPECT_FALSE(over.needed(text));
}

TEST(TextOverPicture, WritesTheLastLinesFromTheTopRowShortOfTheLastColumn) {
    struct Case {
        const char* what;
        std::string written;
        int columns, rows, left, top;
        std::string bytes;
    };
    const Case cases[] = {
        {"each line at the start of its row, in the terminal's own colours", "ab\n\rc", 10, 5, 0, 0,
         "\x1b[1;1H\x1b[mab\x1b[2;1H\x1b[mc"},
        {"the last lines where there are more than rows", "a\n\rb\n\rc", 10, 2, 0, 0, "\x1b[1;1H\x1b[mb\x1b[2;1H\x1b[mc"},
        {"short of the last column, where the cells lie in the terminal", "abcdef", 4, 2, 3, 2, "\x1b[3;4H\x1b[mabc"},
        {"an empty line writes nothing", "a\n\n\rb", 10, 5, 0, 0, "\x1b[1;1H\x1b[ma\x1b[3;1H\x1b[mb"},
        {"a picture of one column has no room for text", "abc", 1, 5, 0, 0, ""},
    };
    for (const Case& c : cases) {
        frontend::TextLayer text;
        text.write(c.written, 25);
        frontend::CellPicture picture = picture_of(c.columns, c.rows, 0);
        picture.left = c.left;
        picture.top = c.top;
        frontend::TextOverPicture over;
        EXPECT_EQ(over.bytes(text, picture), c.bytes) << c.what;
    }
}

}  // namespace
