#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What the program writes to its console while the terminal shows the picture, kept as a text
// screen lying over the graphics keeps it: from the top row down, scrolling up once the rows are
// full. Only what a teletype does: printable ASCII written at the cursor, carriage return, line
// feed, backspace; any other byte shows as '?', and so do both bytes of a Shift-JIS character
// (as wide as two letters).
class TextLayer {
public:
    // `rows`: how many the screen has now (at least 1).
    void write(std::string_view bytes, int rows);
    void clear();
    bool empty() const { return lines_.size() == 1 && lines_[0].empty(); }
    // Row by row from the top; rows past the end hold no text.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_{std::string()};
    size_t column_ = 0;
    bool trail_byte_ = false;  // the next byte is the second of a Shift-JIS character
};

}  // namespace frontend
