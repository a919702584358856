#include "frontend/terminal_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "frontend/console_colors.h"
#include "frontend/downscale.h"

namespace frontend {
namespace {

// The 256-colour table past its 16 system colours: a 6x6x6 cube, then 24 greys.
constexpr std::array<int, 6> cube_levels{0, 95, 135, 175, 215, 255};

int nearest_cube_level(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(cube_levels[i] - v) < std::abs(cube_levels[best] - v)) best = i;
    }
    return best;
}

int distance(Rgb a, int r, int g, int b) {
    return (a.red - r) * (a.red - r) + (a.green - g) * (a.green - g) + (a.blue - b) * (a.blue - b);
}

// Each cell in one colour: its upper half's where that is lit, else its lower half's.
void make_cells_whole(CellPicture& picture, TermColor ground, TermColor black) {
    for (Cell& cell : picture.cells) {
        const bool top_lit = cell.top != ground && cell.top != black;
        if (top_lit) {
            cell.bottom = cell.top;
        } else {
            cell.top = cell.bottom;
        }
    }
}

// On the console, of a cell whose halves are both colours that cannot be the background, the
// lower one takes its background form: only one of them can be the foreground.
void keep_one_foreground(CellPicture& picture) {
    for (Cell& cell : picture.cells) {
        if (cell.top != cell.bottom && !console_takes_background(cell.top) && !console_takes_background(cell.bottom)) {
            cell.bottom = console_background(cell.bottom);
        }
    }
}

}  // namespace

TermColor term_color(Rgb rgb, ColorDepth depth) {
    if (depth == ColorDepth::truecolor) {
        return (TermColor{rgb.red} << 16) | (TermColor{rgb.green} << 8) | TermColor{rgb.blue};
    }
    if (depth == ColorDepth::console) return console_color(rgb);
    int r = nearest_cube_level(rgb.red), g = nearest_cube_level(rgb.green), b = nearest_cube_level(rgb.blue);
    int cube = 16 + 36 * r + 6 * g + b;
    int cube_distance = distance(rgb, cube_levels[r], cube_levels[g], cube_levels[b]);
    int average = (rgb.red + rgb.green + rgb.blue) / 3;
    int grey = std::clamp((average - 8 + 5) / 10, 0, 23);
    int level = 8 + 10 * grey;
    return distance(rgb, level, level, level) < cube_distance ? static_cast<TermColor>(232 + grey)
                                                              : static_cast<TermColor>(cube);
}

void terminal_picture(const host::Screen& screen, int columns, int rows, ColorDepth depth, CellPicture& picture,
                      CellShape shape) {
    const CellArea area = fit_cells(columns, rows);
    picture.columns = area.columns;
    picture.rows = area.rows;
    picture.left = area.left;
    picture.top = area.top;
    picture.terminal_columns = std::max(columns, 0);
    picture.terminal_rows = std::max(rows, 0);
    picture.placement = fit_picture(picture.columns, picture.rows * 2);
    const TermColor black = term_color({}, depth);
    const size_t cell_count = static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows);
    if (!screen.graphics_visible() || cell_count == 0) {
        picture.cells.assign(cell_count, Cell{black, black});
        return;
    }

    const Placement& p = picture.placement;
    std::array<TermColor, 16> colors;
    std::array<Rgb, 16> palette = shown_palette(screen);
    // Whole cells are all background: on the console each colour in its background form.
    const bool console_backgrounds_alone = depth == ColorDepth::console && shape == CellShape::whole;
    for (size_t c = 0; c < colors.size(); ++c) {
        colors[c] = term_color(palette[c], depth);
        if (console_backgrounds_alone) colors[c] = console_background(colors[c]);
    }

    // Black around the picture, colour 0 in it; then the lit pixels on top.
    picture.cells.resize(cell_count);
    auto inside = [&](int half_row) { return half_row >= p.y && half_row < p.y + p.height; };
    const auto columns_size = static_cast<size_t>(picture.columns);
    Cell previous_ground{};
    for (int row = 0; row < picture.rows; ++row) {
        Cell* cells = picture.cells.data() + static_cast<size_t>(row) * columns_size;
        const Cell ground{inside(2 * row) ? colors[0] : black, inside(2 * row + 1) ? colors[0] : black};
        if (row > 0 && ground == previous_ground) {
            // Most rows are as the one above; copying it is quicker than filling cell by cell.
            std::memcpy(cells, cells - columns_size, columns_size * sizeof(Cell));
            continue;
        }
        std::fill(cells, cells + p.x, Cell{black, black});
        std::fill(cells + p.x, cells + p.x + p.width, ground);
        std::fill(cells + p.x + p.width, cells + picture.columns, Cell{black, black});
        previous_ground = ground;
    }
    downscale(screen.view_pixels(), p.width, p.height, [&](int y, std::span<const LitRun> runs) {
        const int half_row = p.y + y;
        Cell* const row = picture.cells.data() + static_cast<size_t>(half_row / 2) * columns_size + static_cast<size_t>(p.x);
        TermColor Cell::*const half = half_row % 2 == 0 ? &Cell::top : &Cell::bottom;
        for (const LitRun& run : runs) {
            for (int x = run.begin; x < run.end; ++x) row[x].*half = colors[run.color];
        }
    });
    if (shape != CellShape::halves) make_cells_whole(picture, colors[0], black);
    if (depth == ColorDepth::console && shape == CellShape::halves) keep_one_foreground(picture);
}

ScreenPoint cell_screen_point(const CellPicture& picture, int column, int row) {
    // The whole terminal stands for the screen, the blank around the picture and all: the program
    // only asks how far the pointer has gone, and a pointer held to the picture's edge would not
    // go anywhere while it moves along the blank.
    const Placement terminal{0, 0, picture.terminal_columns, picture.terminal_rows * 2};
    return screen_point(terminal, column - 0.5, (row - 1) * 2.0 + 1.0);
}

CellPicture terminal_picture(const host::Screen& screen, int columns, int rows, ColorDepth depth, CellShape shape) {
    CellPicture picture;
    terminal_picture(screen, columns, rows, depth, picture, shape);
    return picture;
}

}  // namespace frontend
