#pragma once
#include <span>
#include <string>

#include "frontend/terminal_changes.h"
#include "frontend/terminal_picture.h"
#include "frontend/terminal_render.h"

namespace frontend {

// Appends to `out` the bytes that write `changes` over a terminal
// whose cursor and colours are not known, with the shortest cursor moves and colours set only
// where they change, then the terminal's default colours again; the whole terminal blanked first
// where `blank_first`. True when it wrote anything.
bool write_changes(std::span<const Change> changes, const CellPicture& next, TermColor ground,
                   const RenderStyle& style, bool blank_first, std::string& out);

}  // namespace frontend
