#include "frontend/scale_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/host/screen.h"

namespace frontend {
namespace {

// The source pixel under the middle of output pixel `i` of `outputs`.
int source_of(int i, int outputs, int inputs) {
    return static_cast<int>((2LL * i + 1) * inputs / (2LL * outputs));
}

}  // namespace

void scale_picture(const uint8_t* pixels, const std::array<uint32_t, 16>& colors, const Placement& placement,
                   uint32_t background, uint32_t* output, int width, int height, int pitch) {
    // Where each source column begins in the output row; the picture is mostly colour 0, so a row
    // goes by runs of one colour, each a single fill.
    std::vector<int> begins(host::screen_width + 1, placement.width);
    for (int x = placement.width - 1; x >= 0; --x) begins[static_cast<size_t>(source_of(x, placement.width, host::screen_width))] = x;
    for (int sx = host::screen_width - 1; sx >= 0; --sx) begins[static_cast<size_t>(sx)] = std::min(begins[static_cast<size_t>(sx)], begins[static_cast<size_t>(sx) + 1]);

    const uint32_t* drawn = nullptr;  // the last row drawn, and the source row it shows
    int drawn_source = -1;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) + static_cast<std::ptrdiff_t>(y) * pitch);
        int inside = y - placement.y;
        if (inside < 0 || inside >= placement.height) {
            std::fill(line, line + width, background);
            continue;
        }
        std::fill(line, line + placement.x, background);
        std::fill(line + placement.x + placement.width, line + width, background);
        int source = source_of(inside, placement.height, host::screen_height);
        uint32_t* to = line + placement.x;
        if (source == drawn_source) {
            std::memcpy(to, drawn, static_cast<size_t>(placement.width) * sizeof(uint32_t));
        } else {
            const uint8_t* row = pixels + source * host::screen_width;
            for (int sx = 0; sx < host::screen_width;) {
                uint8_t color = row[sx] & 15u;
                int end = sx + 1;
                while (end < host::screen_width && (row[end] & 15u) == color) ++end;
                std::fill(to + begins[static_cast<size_t>(sx)], to + begins[static_cast<size_t>(end)], colors[color]);
                sx = end;
            }
            drawn_source = source;
        }
        drawn = to;
    }
}

}  // namespace frontend
