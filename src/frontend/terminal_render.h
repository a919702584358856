#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "frontend/terminal_picture.h"

namespace frontend {

struct RenderStyle {
    ColorDepth depth = ColorDepth::truecolor;
    bool synchronized = false;  // the terminal confirmed synchronized output (mode 2026)
    // Half blocks, or one colour a cell (as spaces, or with full blocks too where the Linux
    // console's font has those but no half blocks).
    CellShape shape = CellShape::halves;
    // A line feed moves the cursor straight down: the bytes reach the terminal unprocessed (a
    // terminal's own output processing would make it a new line, back at the first column).
    bool line_feeds = false;
};

// The bytes that turn a terminal showing `shown` into one showing `next`: only the cells that
// differ, colour by colour, with the shortest cursor moves, and colours set only where they
// change; then the cursor back in the top-left corner. A `shown` laid out otherwise (or empty)
// stands for a terminal whose contents are unknown: all the cells are drawn, and the terminal
// around them blanked. Wrapped in synchronized-output marks when the style says so. `after` is
// written after the changes, within those marks.
//
// The working memory is kept from one frame to the next, so that a frame allocates nothing; the
// bytes stay valid until the next call.
class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();

    const std::string& render(const CellPicture& shown, const CellPicture& next, const RenderStyle& style,
                              std::string_view after = {});
    // Whether the last render wrote any change to the picture (`after` aside).
    bool wrote_changes() const { return wrote_changes_; }

private:
    struct Work;  // the changes found, and the memory of putting them in order
    std::unique_ptr<Work> work_;
    std::string out_;
    bool wrote_changes_ = false;
};

}  // namespace frontend
