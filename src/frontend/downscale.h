#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "platform/host/screen.h"

namespace frontend {

// The source pixels [begin, end) that output pixel `index` of `outputs` stands for along an axis
// of `inputs` pixels. Together they cover every source pixel.
struct Span {
    int begin = 0, end = 0;
};
inline Span source_span(int index, int outputs, int inputs) {
    int begin = static_cast<int>(static_cast<long long>(index) * inputs / outputs);
    int end = static_cast<int>(static_cast<long long>(index + 1) * inputs / outputs);
    return {begin, std::max(end, begin + 1)};
}

// The source columns of each output column's block, worked out once for a width.
class ColumnBlocks {
public:
    explicit ColumnBlocks(int width);

    // The output columns whose blocks hold source column `source`, and those blocks' source
    // columns: one block where the picture shrinks, or where it grows a few of one column each.
    struct Covering {
        Span outputs, block;
    };
    Covering covering(int source) const;

private:
    Covering growing_covering(int source) const;

    int width_;
    // Where the picture shrinks (the blocks lie side by side): the block of each source
    // column, and where each block begins and the last one ends. Worked out here, the
    // divisions are not done again for every lit block.
    std::array<int16_t, host::screen_width> column_of_;
    std::array<int16_t, host::screen_width + 1> begins_;
};

// Output pixels along a row, [begin, end), that show one colour other than 0.
struct LitRun {
    int begin = 0, end = 0;
    uint8_t color = 0;
};
// There are never more of them in a row than source columns.
using RowRuns = std::array<LitRun, host::screen_width>;

// The lit runs, left to right, of the output row that stands for the source `rows`; their
// number.
int lit_runs(const uint8_t* pixels, Span rows, const ColumnBlocks& columns, RowRuns& runs);

// The 640x400 colour numbers at width x height. Each output pixel stands for a block of source
// pixels and shows the colour most of them have, leaving colour 0 (the background) out, so that
// a lone lit pixel never drops out of the picture. Larger sizes repeat pixels.
//
// Calls lit_row(y, runs) for each output row with lit pixels, top to bottom, with its runs of
// pixels whose colour is not 0; every other output pixel is colour 0. Nearly every block of a
// star field is empty, so past one pass over the page the work follows what is lit.
template <typename LitRow>
void downscale(const uint8_t* pixels, int width, int height, LitRow&& lit_row) {
    const ColumnBlocks columns(width);
    RowRuns runs;
    for (int y = 0; y < height; ++y) {
        const int count = lit_runs(pixels, source_span(y, height, host::screen_height), columns, runs);
        if (count > 0) lit_row(y, std::span<const LitRun>(runs.data(), static_cast<size_t>(count)));
    }
}

}  // namespace frontend
