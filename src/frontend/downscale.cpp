#include "frontend/downscale.h"

#include <bit>
#include <cstring>

namespace frontend {
namespace {

static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

uint64_t load_word(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The lowest bit of each byte of `word` that is not 0.
uint64_t nonzero_bytes(uint64_t word) {
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    return ((((word & low7) + low7) | word) & ~low7) >> 7;
}

// The output pixels [begin, end) whose source spans hold source pixel `source`: exactly one
// where the axis shrinks, one or more where it grows.
Span outputs_covering(int source, int outputs, int inputs) {
    // Output x begins at floor(x * inputs / outputs). The last one to begin at or before the
    // source pixel holds it; so do those before it that begin exactly there, their span being
    // stretched to one pixel.
    auto ceil_div = [](long long a, long long b) { return static_cast<int>((a + b - 1) / b); };
    const int last = ceil_div(static_cast<long long>(source + 1) * outputs, inputs) - 1;
    const int first = std::min(ceil_div(static_cast<long long>(source) * outputs, inputs), last);
    return {first, last + 1};
}

}  // namespace

ColumnBlocks::ColumnBlocks(int width) : width_(width) {
    if (width > host::screen_width) return;
    for (int x = 0; x <= width; ++x) begins_[static_cast<size_t>(x)] = static_cast<int16_t>(source_span(x, width, host::screen_width).begin);
    for (int x = 0; x < width; ++x) {
        for (int source = begins_[static_cast<size_t>(x)]; source < begins_[static_cast<size_t>(x) + 1]; ++source) {
            column_of_[static_cast<size_t>(source)] = static_cast<int16_t>(x);
        }
    }
}

ColumnBlocks::Covering ColumnBlocks::covering(int source) const {
    if (width_ > host::screen_width) return growing_covering(source);
    const auto x = static_cast<size_t>(column_of_[static_cast<size_t>(source)]);
    return {{static_cast<int>(x), static_cast<int>(x) + 1}, {begins_[x], begins_[x + 1]}};
}

ColumnBlocks::Covering ColumnBlocks::growing_covering(int source) const {
    // Each block is one source column.
    return {outputs_covering(source, width_, host::screen_width), {source, source + 1}};
}

namespace {

// The source rows of one output row: where they are lit, and which colour a block of them shows.
class RowBand {
public:
    // Takes the rows; false when nothing in them is lit.
    bool gather(const uint8_t* pixels, Span rows);
    // The first lit column at or after `from`; the screen width when there is none.
    int first_lit(int from) const;
    // The colour most of the block's pixels have, colour 0 only where nothing else is.
    uint8_t block_color(Span columns) const;

private:
    int single_block_color(Span columns) const;

    const uint8_t* pixels_ = nullptr;
    Span rows_;
    // The rows OR-ed together eight pixels at a time.
    static constexpr int group = 8;
    std::array<uint64_t, host::screen_width / group> groups_;
};

bool RowBand::gather(const uint8_t* pixels, Span rows) {
    pixels_ = pixels;
    rows_ = rows;
    uint64_t any = 0;
    // Sixty-four pixels (a cache line) of every row at a time, OR-ed in words the compiler keeps
    // in registers: in two halves, or it keeps them in memory. The page shown was drawn a frame
    // ago and has mostly left the cache since: each line of two bands on is asked for as this
    // one is read, and is there when its turn comes.
    constexpr int half = 4;
    const int ahead = 2 * (rows.end - rows.begin);
    for (size_t g = 0; g < groups_.size(); g += 2 * half) {
        uint64_t low[half] = {}, high[half] = {};
        for (int sy = rows.begin; sy < rows.end; ++sy) {
            const uint8_t* at = pixels + sy * host::screen_width + g * group;
            if (sy + ahead < host::screen_height) __builtin_prefetch(at + ahead * host::screen_width);
            for (int k = 0; k < half; ++k) low[k] |= load_word(at + k * group);
            for (int k = 0; k < half; ++k) high[k] |= load_word(at + (half + k) * group);
        }
        for (int k = 0; k < half; ++k) {
            groups_[g + static_cast<size_t>(k)] = low[k];
            groups_[g + static_cast<size_t>(half + k)] = high[k];
            any |= low[k] | high[k];
        }
    }
    return any != 0;
}

int RowBand::first_lit(int from) const {
    if (from >= host::screen_width) return host::screen_width;
    auto g = static_cast<size_t>(from / group);
    uint64_t lit = nonzero_bytes(groups_[g]) & (~0ull << (from % group * 8));
    if (lit == 0) {
        do {
            if (++g == groups_.size()) return host::screen_width;
        } while (groups_[g] == 0);
        lit = nonzero_bytes(groups_[g]);
    }
    return static_cast<int>(g) * group + std::countr_zero(lit) / 8;
}

int RowBand::single_block_color(Span columns) const {
    // Where the block is at most a word wide and all its lit pixels have one colour, that
    // colour, or 0 when none is lit; otherwise -1. Without branches on the pixels, which
    // cannot be foreseen.
    const int width = columns.end - columns.begin;
    if (width > 8) return -1;
    // The word that holds the block: the one that begins at it, or that ends at the row's end.
    // Of it, the colour numbers of the block's pixels.
    static constexpr std::array<uint64_t, 9> colors_of_width = [] {
        std::array<uint64_t, 9> masks{};
        for (int w = 1; w <= 8; ++w) masks[static_cast<size_t>(w)] = (w == 8 ? ~0ull : (1ull << (w * 8)) - 1) & 0x0F0F0F0F0F0F0F0Full;
        return masks;
    }();
    const int start = std::min(columns.begin, host::screen_width - 8);
    const uint64_t keep = colors_of_width[static_cast<size_t>(width)] << (columns.begin - start) * 8;
    // The first lit colour of the rows OR-ed together: the colour, if there is only one.
    const uint64_t gathered = load_word(reinterpret_cast<const uint8_t*>(groups_.data()) + start) & keep;
    const uint64_t only = (gathered >> (std::countr_zero(gathered | 1ull << 63) & ~7)) & 0xFF;
    bool mixed = false;
    for (int sy = rows_.begin; sy < rows_.end; ++sy) {
        const uint64_t colors = load_word(pixels_ + sy * host::screen_width + start) & keep;
        // Each lit pixel has that colour. Colour numbers are below 0x80, so adding 0x7F sets
        // the high bit of exactly the lit ones.
        const uint64_t lit = ((colors + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull) >> 7;
        mixed |= colors != lit * only;
    }
    return mixed ? -1 : static_cast<int>(only);
}

uint8_t RowBand::block_color(Span columns) const {
    // Most lit blocks hold one colour only: no need to count.
    const int single = single_block_color(columns);
    if (single >= 0) return static_cast<uint8_t>(single);

    std::array<uint32_t, 16> count{};
    for (int sy = rows_.begin; sy < rows_.end; ++sy) {
        const uint8_t* row = pixels_ + sy * host::screen_width;
        for (int sx = columns.begin; sx < columns.end; ++sx) ++count[row[sx] & 15u];
    }
    uint8_t best = 0;
    for (uint8_t color = 1; color < 16; ++color) {
        if (count[color] > count[best] || (best == 0 && count[color] > 0)) best = color;
    }
    return best;
}

}  // namespace

int lit_runs(const uint8_t* pixels, Span rows, const ColumnBlocks& columns, RowRuns& runs) {
    RowBand band;
    if (!band.gather(pixels, rows)) return 0;
    // From each lit source column to the blocks that hold it, and on past them.
    int count = 0;
    for (int source = band.first_lit(0); source < host::screen_width;) {
        const ColumnBlocks::Covering covering = columns.covering(source);
        const uint8_t color = band.block_color(covering.block);
        runs[static_cast<size_t>(count)] = {covering.outputs.begin, covering.outputs.end, color};
        count += color != 0;
        source = band.first_lit(covering.block.end);
    }
    return count;
}

}  // namespace frontend
