#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal_picture.h"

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

// The text laid over the picture, as a text screen over the graphics: the picture's changes leave
// the cells under it as they are, draw again the cells it has left, and the text is written over
// them. Its last rows fill the cells from the top, short of the last column (a character there
// would leave the cursor waiting to wrap). The memory is kept from frame to frame.
class TextOverPicture {
public:
    // Whether a frame has text to lay over the picture, or text to take off it.
    bool needed(const TextLayer& text) const { return !text.empty() || !widths_.empty(); }
    // Makes the cells of `next` under the text those of `shown`, and those it has left unlike
    // anything in `next`, so that the changes from `shown` to `next` leave the one and draw the
    // other. A `shown` of another size has no text on it.
    void lay_over(const TextLayer& text, CellPicture& shown, CellPicture& next);
    // The bytes that write the text over `picture` (after its changes, which may have written
    // over some of it on their way): all of it. They stay valid until the next call.
    const std::string& bytes(const TextLayer& text, const CellPicture& picture);
    // The screen has no text on it now (it is drawn anew, or given back).
    void forget() { widths_.clear(); }

private:
    std::vector<int> widths_;  // of the text on the screen, row by row; empty: none
    std::string bytes_;
};

}  // namespace frontend
