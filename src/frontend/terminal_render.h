#pragma once
#include <string>

#include "frontend/terminal_picture.h"

namespace frontend {

struct RenderStyle {
    ColorDepth depth = ColorDepth::truecolor;
    bool synchronized = false;  // the terminal confirmed synchronized output (mode 2026)
};

// The bytes that turn a terminal showing `shown` into one showing `next`: only the cells that
// differ, with the shortest cursor moves, and colours set only where they change. A `shown` of
// another size (or empty) stands for a terminal whose contents are unknown. Wrapped in
// synchronized-output marks when the style says so.
std::string render_frame(const CellPicture& shown, const CellPicture& next, const RenderStyle& style);

// The marks around a frame's changes.
std::string frame_begin(const RenderStyle& style);
std::string frame_end(const RenderStyle& style);

}  // namespace frontend
