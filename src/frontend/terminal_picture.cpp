#include "frontend/terminal_picture.h"

#include <algorithm>
#include <array>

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

}  // namespace

TermColor term_color(Rgb rgb, ColorDepth depth) {
    if (depth == ColorDepth::truecolor) {
        return (TermColor{rgb.red} << 16) | (TermColor{rgb.green} << 8) | TermColor{rgb.blue};
    }
    int r = nearest_cube_level(rgb.red), g = nearest_cube_level(rgb.green), b = nearest_cube_level(rgb.blue);
    int cube = 16 + 36 * r + 6 * g + b;
    int cube_distance = distance(rgb, cube_levels[r], cube_levels[g], cube_levels[b]);
    int average = (rgb.red + rgb.green + rgb.blue) / 3;
    int grey = std::clamp((average - 8 + 5) / 10, 0, 23);
    int level = 8 + 10 * grey;
    return distance(rgb, level, level, level) < cube_distance ? static_cast<TermColor>(232 + grey)
                                                              : static_cast<TermColor>(cube);
}

CellPicture terminal_picture(const host::Screen& screen, int columns, int rows, ColorDepth depth) {
    CellPicture picture;
    picture.columns = std::max(columns, 0);
    picture.rows = std::max(rows, 0);
    const TermColor black = term_color({}, depth);
    picture.cells.assign(static_cast<size_t>(picture.columns) * static_cast<size_t>(picture.rows), Cell{black, black});
    picture.placement = fit_picture(picture.columns, picture.rows * 2);
    if (!graphics_visible(screen) || picture.cells.empty()) return picture;

    const Placement& p = picture.placement;
    std::array<TermColor, 16> colors;
    std::array<Rgb, 16> palette = shown_palette(screen);
    for (size_t c = 0; c < colors.size(); ++c) colors[c] = term_color(palette[c], depth);

    std::vector<uint8_t> small = downscale(screen.view_pixels(), p.width, p.height);
    for (int y = 0; y < p.height; ++y) {
        int half_row = p.y + y;
        Cell* row = picture.cells.data() + static_cast<size_t>(half_row / 2) * static_cast<size_t>(picture.columns);
        const uint8_t* from = small.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width);
        for (int x = 0; x < p.width; ++x) {
            Cell& cell = row[p.x + x];
            (half_row % 2 == 0 ? cell.top : cell.bottom) = colors[from[x]];
        }
    }
    return picture;
}

}  // namespace frontend
