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

    // Nearly every block of a star field is empty. The source rows of an output row, OR-ed
    // together eight pixels at a time, show at a glance which blocks have anything in them: a
    // block within one group of eight is empty when its bytes of that group are.
    constexpr int words = host::screen_width / 8;
    struct Column {
        Span span;
        int word = -1;  // -1: the block spans groups; look at its bytes one by one
        uint64_t mask = 0;
    };
    std::vector<Column> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        Column& c = columns[static_cast<size_t>(x)];
        c.span = source_span(x, width, host::screen_width);
        if (c.span.begin / 8 != (c.span.end - 1) / 8) continue;
        uint8_t bytes[8] = {};
        for (int b = c.span.begin; b < c.span.end; ++b) bytes[b % 8] = 0xFF;
        std::memcpy(&c.mask, bytes, sizeof c.mask);
        c.word = c.span.begin / 8;
    }

    std::array<uint64_t, words> lit;
    const auto* lit_bytes = reinterpret_cast<const uint8_t*>(lit.data());
    uint8_t* to = out.data();
    for (int y = 0; y < height; ++y, to += width) {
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
        if (std::all_of(lit.begin(), lit.end(), [](uint64_t w) { return w == 0; })) continue;  // already 0
        for (int x = 0; x < width; ++x) {
            const Column& c = columns[static_cast<size_t>(x)];
            bool empty = c.word >= 0 ? (lit[static_cast<size_t>(c.word)] & c.mask) == 0
                                     : std::all_of(lit_bytes + c.span.begin, lit_bytes + c.span.end,
                                                   [](uint8_t v) { return v == 0; });
            if (!empty) to[x] = block_color(pixels, rows, c.span);
        }
    }
    return out;
}

}  // namespace frontend
