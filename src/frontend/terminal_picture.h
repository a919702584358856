#pragma once
#include <cstdint>
#include <vector>

#include "frontend/picture_fit.h"
#include "frontend/shown_palette.h"
#include "platform/host/screen.h"

namespace frontend {

// How the terminal takes colours: 24-bit (0xRRGGBB), the 256-colour table (its index), or the
// Linux console's own 16, of which only the first 8 are backgrounds (its SGR number, see
// console_colors.h).
enum class ColorDepth { truecolor, indexed256, console };
using TermColor = uint32_t;

TermColor term_color(Rgb rgb, ColorDepth depth);

// What a cell shows: the pixels of its upper and its lower half, as a half block; or, on a
// terminal whose character set has no block glyphs, one colour in both halves, as a coloured
// space: the lit half's, so that a star's pixel is never lost; or that one colour as a space or
// a full block, on a Linux console whose font has the full block but no half blocks.
enum class CellShape { halves, whole, blocks };

// One character cell: the colours of its upper and lower half.
struct Cell {
    TermColor top = 0, bottom = 0;
    bool operator==(const Cell&) const = default;
};

// What the terminal shows: the picture in half-block cells, fitted to columns x rows. On the
// console a cell has a colour that cannot be a background only where the other half can be one,
// or the same colour; a whole cell's colours all can.
struct CellPicture {
    int columns = 0, rows = 0;
    std::vector<Cell> cells;  // row by row
    // Where the 640x400 picture lies in the cells, in half-cells: x in columns, y in half rows.
    Placement placement;
    // Where the cells lie in the terminal: their first column and row, and the terminal's size
    // where it has more cells than these (see fit_cells); the cells around them are blank.
    int left = 0, top = 0;
    int terminal_columns = 0, terminal_rows = 0;
    bool operator==(const CellPicture&) const = default;

    bool has_margins() const { return terminal_columns > columns || terminal_rows > rows; }
    bool same_layout(const CellPicture& other) const {
        return columns == other.columns && rows == other.rows && cells.size() == other.cells.size() &&
               left == other.left && top == other.top && terminal_columns == other.terminal_columns &&
               terminal_rows == other.terminal_rows;
    }
};

// The screen pixel that a terminal's cell (1-based, as mouse reports give it) stands for, the
// whole terminal standing for the whole screen.
ScreenPoint cell_screen_point(const CellPicture& picture, int column, int row);

// The screen as the terminal of `columns` x `rows` shows it. The first form fills `picture` in place, so that a
// presenter that keeps its pictures allocates nothing from one frame to the next.
void terminal_picture(const host::Screen& screen, int columns, int rows, ColorDepth depth, CellPicture& picture,
                      CellShape shape = CellShape::halves);
CellPicture terminal_picture(const host::Screen& screen, int columns, int rows, ColorDepth depth,
                             CellShape shape = CellShape::halves);

}  // namespace frontend
