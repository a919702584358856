#include "frontend/downscale.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host/screen.h"

namespace frontend {

Span source_span(int index, int outputs, int inputs) {
    int begin = static_cast<int>(static_cast<long long>(index) * inputs / outputs);
    int end = static_cast<int>(static_cast<long long>(index + 1) * inputs / outputs);
    return {begin, std::max(end, begin + 1)};
}

namespace {

// The colour most of a block's pixels have, colour 0 only where nothing else is.
uint8_t block_color(const uint8_t* pixels, Span rows, Span columns) {
    // Most lit blocks hold one colour only: no need to count.
    uint8_t only = 0;
    bool mixed = false;
    for (int sy = rows.begin; sy < rows.end; ++sy) {
        const uint8_t* row = pixels + sy * host::screen_width;
        for (int sx = columns.begin; sx < columns.end; ++sx) {
            uint8_t color = row[sx] & 15u;
            if (color == 0 || color == only) continue;
            mixed = only != 0;
            only = color;
            if (mixed) break;
        }
        if (mixed) break;
    }
    if (!mixed) return only;

    std::array<uint32_t, 16> count{};
    for (int sy = rows.begin; sy < rows.end; ++sy) {
        const uint8_t* row = pixels + sy * host::screen_width;
        for (int sx = columns.begin; sx < columns.end; ++sx) ++count[row[sx] & 15u];
    }
    uint8_t best = 0;
    for (uint8_t color = 1; color < 16; ++color) {
        if (count[color] > count[best] || (best == 0 && count[color] > 0)) best = color;
    }
    return best;
}

}  // namespace

std::vector<uint8_t> downscale(const uint8_t* pixels, int width, int height) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0) return out;
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<Span> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = source_span(x, width, host::screen_width);

    // Nearly every block of a star field is empty. The source rows of an output row, OR-ed
    // together eight pixels at a time, show at a glance which blocks have anything in them.
    constexpr int words = host::screen_width / 8;
    std::array<uint64_t, words> lit;
    const auto* lit_bytes = reinterpret_cast<const uint8_t*>(lit.data());
    uint8_t* to = out.data();
    for (int y = 0; y < height; ++y) {
        Span rows = source_span(y, height, host::screen_height);
        lit.fill(0);
        for (int sy = rows.begin; sy < rows.end; ++sy) {
            const uint8_t* row = pixels + sy * host::screen_width;
            for (int w = 0; w < words; ++w) {
                uint64_t eight;
                std::memcpy(&eight, row + w * 8, sizeof eight);
                lit[static_cast<size_t>(w)] |= eight;
            }
        }
        for (const Span& c : columns) {
            bool empty = std::all_of(lit.begin() + c.begin / 8, lit.begin() + (c.end - 1) / 8 + 1, [](uint64_t w) { return w == 0; }) ||
                         std::all_of(lit_bytes + c.begin, lit_bytes + c.end, [](uint8_t v) { return (v & 15u) == 0; });
            *to++ = empty ? 0 : block_color(pixels, rows, c);
        }
    }
    return out;
}

}  // namespace frontend
