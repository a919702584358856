#pragma once
#include <cstdint>
#include <vector>

#include "frontend/picture_fit.h"

namespace frontend {

// A rectangle of an output's pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where an output that shows the 640x400 picture at `placement` (scaled to it as scale_picture
// does) changes from the frame `before` to the frame `after`: for each band of the screen's rows
// with a change in it, the output's rectangle under the band's changed columns, a pixel to spare
// around it. A compositor told of these alone redraws only what moved: a frame of small stars
// changes a fraction of the screen.
std::vector<PixelRect> picture_damage(const uint8_t* before, const uint8_t* after, const Placement& placement);

}  // namespace frontend
