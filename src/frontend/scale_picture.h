#pragma once
#include <array>
#include <cstdint>

#include "frontend/picture_fit.h"

namespace frontend {

// Draws the 640x400 colour numbers `pixels`, each through `colors`, nearest pixel, into the
// `placement` of an output of width x height 32-bit pixels (`pitch` bytes a row), and fills the
// rest of the output with `background`. Rows that repeat a source row are copied, not drawn again.
void scale_picture(const uint8_t* pixels, const std::array<uint32_t, 16>& colors, const Placement& placement,
                   uint32_t background, uint32_t* output, int width, int height, int pitch);

}  // namespace frontend
