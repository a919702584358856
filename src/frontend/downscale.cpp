#include "frontend/downscale.h"

#include <algorithm>
#include <array>

#include "platform/host/screen.h"

namespace frontend {

Span source_span(int index, int outputs, int inputs) {
    int begin = static_cast<int>(static_cast<long long>(index) * inputs / outputs);
    int end = static_cast<int>(static_cast<long long>(index + 1) * inputs / outputs);
    return {begin, std::max(end, begin + 1)};
}

std::vector<uint8_t> downscale(const uint8_t* pixels, int width, int height) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0) return out;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<Span> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = source_span(x, width, host::screen_width);

    uint8_t* to = out.data();
    for (int y = 0; y < height; ++y) {
        Span rows = source_span(y, height, host::screen_height);
        for (const Span& c : columns) {
            std::array<uint32_t, 16> count{};
            for (int sy = rows.begin; sy < rows.end; ++sy) {
                const uint8_t* row = pixels + sy * host::screen_width;
                for (int sx = c.begin; sx < c.end; ++sx) ++count[row[sx] & 15u];
            }
            uint8_t best = 0;
            for (uint8_t color = 1; color < 16; ++color) {
                if (count[color] > count[best] || (best == 0 && count[color] > 0)) best = color;
            }
            *to++ = best;
        }
    }
    return out;
}

}  // namespace frontend
