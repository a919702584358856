#include "frontend/picture_damage.h"

#include <algorithm>

#include "platform/host/screen.h"

namespace frontend {
namespace {

// Rows of the screen told of together: fewer, larger rectangles cost the compositor less than
// many small ones, and a band is thin enough that its rectangle holds little that did not change.
constexpr int band_rows = 16;

// The output pixels [begin, end) along `outputs` under source pixels [first, last] of `inputs`,
// with a pixel to spare on each side for the rounding of the scale.
void output_span(int first, int last, int inputs, int outputs, int& begin, int& end) {
    begin = std::max(0, static_cast<int>(static_cast<long long>(first) * outputs / inputs) - 1);
    end = std::min(outputs, static_cast<int>(static_cast<long long>(last + 1) * outputs / inputs) + 1);
}

}  // namespace

std::vector<PixelRect> picture_damage(const uint8_t* before, const uint8_t* after, const Placement& placement) {
    std::vector<PixelRect> damage;
    if (placement.width <= 0 || placement.height <= 0) return damage;
    for (int band = 0; band < host::screen_height; band += band_rows) {
        int first = host::screen_width, last = -1;
        const int band_end = std::min(band + band_rows, host::screen_height);
        for (int y = band; y < band_end; ++y) {
            const uint8_t* was = before + y * host::screen_width;
            const uint8_t* is = after + y * host::screen_width;
            for (int x = 0; x < first; ++x) {
                if ((was[x] ^ is[x]) & 15u) {
                    first = x;
                    break;
                }
            }
            for (int x = host::screen_width - 1; x > last; --x) {
                if ((was[x] ^ is[x]) & 15u) {
                    last = x;
                    break;
                }
            }
        }
        if (last < 0) continue;
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        output_span(first, last, host::screen_width, placement.width, x0, x1);
        output_span(band, band_end - 1, host::screen_height, placement.height, y0, y1);
        damage.push_back({placement.x + x0, placement.y + y0, x1 - x0, y1 - y0});
    }
    return damage;
}

}  // namespace frontend
