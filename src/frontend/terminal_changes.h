#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/terminal_picture.h"

namespace frontend {

// A cell that differs, and what it is to be.
struct Change {
    int row, column;
    Cell cell;
};

// The working memory of writing the changes colour by colour.
struct ChangeOrder {
    std::vector<TermColor> inks;
    std::vector<int> distances;
    std::vector<uint32_t> groups;
    std::vector<size_t> starts;
    std::vector<Change> ordered;
};

// The cells that differ, row by row, at the start of `changes` (which is kept with room for
// all); their number. All of them when the shown picture is laid out otherwise.
size_t find_changes(const CellPicture& shown, const CellPicture& next, std::vector<Change>& changes);

// The colour most of the picture has (the ground the stars move on, left behind where they were).
TermColor ground_of(const CellPicture& picture);

// The first `count` changes put in the order they are written in: colour by colour, each colour's
// cells row by row; in half blocks a colour's cells on the ground apart from those all of it, where
// those are spaces on it.
void order_by_colour(std::vector<Change>& changes, size_t count, TermColor ground, CellShape shape, ColorDepth depth,
                     ChangeOrder& work);

}  // namespace frontend
