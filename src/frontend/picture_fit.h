#pragma once

namespace frontend {

// Where the 640x400 picture goes in an output of the given size: as large as fits with square
// pixels, centred. Empty when the output is.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Placement&) const = default;
};

Placement fit_picture(int output_width, int output_height);

// Which cells of a terminal of `columns` x `rows` show the picture: all of them, but never more
// than the screen has pixels (640 columns, 200 rows of two half-cells each), since more cells
// would only repeat pixels, and take memory and time for nothing. Centred; the cells around them
// stay blank. Empty when the terminal is.
struct CellArea {
    int left = 0, top = 0, columns = 0, rows = 0;
    bool operator==(const CellArea&) const = default;
};
CellArea fit_cells(int columns, int rows);

// The screen pixel (0..639, 0..399) under an output position, clamped to the picture.
struct ScreenPoint {
    int x = 0, y = 0;
};
ScreenPoint screen_point(const Placement& placement, double output_x, double output_y);

}  // namespace frontend
