#include "frontend/terminal_changes.h"

#include <array>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "frontend/console_colors.h"

namespace frontend {
namespace {

// A cell as one 64-bit word: compared in one go, with no branch on its halves.
uint64_t bits(const Cell& cell) {
    static_assert(sizeof(Cell) == sizeof(uint64_t));
    uint64_t word;
    std::memcpy(&word, &cell, sizeof word);
    return word;
}

// A fixed number of cells at a time, so that the compiler compares several at once: in pairs
// written out, which it turns into a few vector operations with no loop around them.
constexpr int block = 8;
bool same_block(const Cell* a, const Cell* b) {
    auto pair = [&](int k) { return (bits(a[k]) ^ bits(b[k])) | (bits(a[k + 1]) ^ bits(b[k + 1])); };
    return (pair(0) | pair(2) | pair(4) | pair(6)) == 0;
}

// No colour: terminal colours are 24 bits at most.
constexpr TermColor no_ink = 0xFFFFFFFFu;
// A colour as the background of a cell that has no other, apart from the same colour as the
// foreground of half blocks.
constexpr TermColor as_background = TermColor{1} << 24;

// The colour a cell is drawn in on the ground: its upper half's, else its lower half's; none for
// a cell that is all ground.
TermColor ink_of(const Cell& cell, TermColor ground) {
    const TermColor lower = cell.bottom != ground ? cell.bottom : no_ink;
    return cell.top != ground ? cell.top : lower;
}

// Numbers the colours 0, 1, 2, ... in the order they first come, through a small table in which
// a colour is found at its first look nearly always. Past as many colours as the table holds
// (which no picture of 16 colours comes near), the rest share the last group.
class ColorGroups {
public:
    uint32_t group_of(TermColor color) {
        uint32_t slot = (color * 0x9E3779B1u) >> 24;
        for (size_t looks = 0; looks < colors_.size(); ++looks, slot = (slot + 1) % colors_.size()) {
            if (!used_[slot]) {
                used_[slot] = true;
                colors_[slot] = color;
                return groups_[slot] = count_++;
            }
            if (colors_[slot] == color) return groups_[slot];
        }
        return count_ - 1;
    }

private:
    std::array<bool, 256> used_{};
    std::array<TermColor, 256> colors_{};
    std::array<uint32_t, 256> groups_{};
    uint32_t count_ = 0;
};

// The colour each changed cell goes with: its own, and for a cell that turns back to the ground
// the nearest cell of a colour in its row (mostly the star that has just left it), so that the
// move to it stays short; none for one with no such cell in its row. Whether a cell is ground
// cannot be foreseen, so the passes choose in arithmetic rather than in branches.
void inks_with_ground_lent(const std::vector<Change>& changes, size_t count, TermColor ground, ChangeOrder& work) {
    std::vector<TermColor>& inks = work.inks;
    std::vector<int>& distances = work.distances;  // to the colour a ground cell goes with
    distances.resize(count);
    constexpr int far = std::numeric_limits<int>::max();
    // The nearest cell of a colour on the left, then on the right, where nearer.
    TermColor near_ink = no_ink;
    int near_row = -1, near_column = 0;
    for (size_t k = 0; k < count; ++k) {
        const Change& c = changes[k];
        const TermColor ink = ink_of(c.cell, ground);
        const bool ground_cell = ink == no_ink, same_row = near_row == c.row;
        inks[k] = ground_cell ? (same_row ? near_ink : no_ink) : ink;
        distances[k] = (ground_cell && same_row) ? c.column - near_column : far;
        near_ink = ground_cell ? near_ink : ink;
        near_row = ground_cell ? near_row : c.row;
        near_column = ground_cell ? near_column : c.column;
    }
    near_row = -1;
    for (size_t k = count; k-- > 0;) {
        const Change& c = changes[k];
        const bool ground_cell = ink_of(c.cell, ground) == no_ink;
        const bool nearer = ground_cell && near_row == c.row && near_column - c.column < distances[k];
        inks[k] = nearer ? near_ink : inks[k];
        near_ink = ground_cell ? near_ink : inks[k];
        near_row = ground_cell ? near_row : c.row;
        near_column = ground_cell ? near_column : c.column;
    }
}

}  // namespace

// Which cells change cannot be foreseen, so none of this branches on it but the blocks.
size_t find_changes(const CellPicture& shown, const CellPicture& next, std::vector<Change>& changes) {
    changes.resize(next.cells.size());
    const bool known = shown.same_layout(next);
    size_t n = 0;
    for (int row = 0; row < next.rows; ++row) {
        const size_t start = static_cast<size_t>(row) * static_cast<size_t>(next.columns);
        const Cell* b = next.cells.data() + start;
        if (!known) {
            for (int column = 0; column < next.columns; ++column) changes[n++] = {row, column, b[column]};
            continue;
        }
        const Cell* a = shown.cells.data() + start;
        auto look_at = [&](int column) {
            changes[n] = {row, column, b[column]};
            n += bits(a[column]) != bits(b[column]);
        };
        int column = 0;
        for (; column + block <= next.columns; column += block) {
            if (same_block(a + column, b + column)) continue;
            for (int k = column; k < column + block; ++k) look_at(k);
        }
        for (; column < next.columns; ++column) look_at(column);
    }
    return n;
}

// The colour most of the picture has (the ground the stars move on, left behind where they were),
// by majority vote over every fourth cell: the changed cells alone may have no majority at all,
// their halves shared between the ground and the stars' colours.
TermColor ground_of(const CellPicture& picture) {
    TermColor candidate = 0;
    size_t votes = 0;
    for (size_t k = 0; k < picture.cells.size(); k += 4) {
        for (TermColor c : {picture.cells[k].top, picture.cells[k].bottom}) {
            // In arithmetic rather than branches, which would go either way at random.
            const bool first = votes == 0;
            candidate = first * c + !first * candidate;
            votes += size_t{2} * (c == candidate) - 1;
        }
    }
    return candidate;
}

// Taken row by row, the changes switch colour at almost every star, and a colour costs twice what
// a cursor move does: so they are written colour by colour, each colour's cells row by row. In
// half blocks a colour is the foreground of the cells where it meets the ground, which is their
// background, and a cell that turns back to the ground goes with a colour near it (see above);
// inside a star the colour is the background of spaces, written apart (but for the console's
// colours that are no background, whose full blocks go with their half blocks). In whole cells a
// colour is the background, which each such cell would have to set back: there the ground is a
// colour of its own.
void order_by_colour(std::vector<Change>& changes, size_t count, TermColor ground, CellShape shape, ColorDepth depth,
                     ChangeOrder& work) {
    std::vector<TermColor>& inks = work.inks;
    inks.resize(count);
    if (shape == CellShape::halves) {
        inks_with_ground_lent(changes, count, ground, work);
        // Apart, so that a row across a star does not set the background at both its edges. The
        // ground stays lent to the half blocks, whose background it is.
        const bool any_background = depth != ColorDepth::console;
        for (size_t k = 0; k < count; ++k) {
            const Cell& c = changes[k].cell;
            const bool space = any_background | console_takes_background(c.top);
            inks[k] |= ((c.top == c.bottom) & (c.top != ground) & space) * as_background;
        }
    } else {
        for (size_t k = 0; k < count; ++k) inks[k] = ink_of(changes[k].cell, ground);
    }
    // A counting sort over the colours, which are few (a palette's and the margin's).
    ColorGroups color_groups;
    std::vector<size_t>& starts = work.starts;
    std::vector<uint32_t>& groups = work.groups;
    starts.clear();
    groups.resize(count);
    for (size_t k = 0; k < count; ++k) {
        groups[k] = color_groups.group_of(inks[k]);
        if (groups[k] == starts.size()) starts.push_back(0);
        ++starts[groups[k]];
    }
    size_t at = 0;
    for (size_t& start : starts) at += std::exchange(start, at);
    std::vector<Change>& ordered = work.ordered;
    ordered.resize(changes.size());
    for (size_t k = 0; k < count; ++k) ordered[starts[groups[k]]++] = changes[k];
    std::swap(changes, ordered);
}

}  // namespace frontend
