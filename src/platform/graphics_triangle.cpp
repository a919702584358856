// The scan-line fill of a triangle on the simulated screen.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/graphics.h"
#include "platform/host/machine_state.h"

namespace {

struct Vertex {
    int x, y;
};

template <typename Integer>
Integer floor_div(Integer n, Integer d) {  // d > 0
    Integer q = n / d;
    return (n % d < 0) ? q - 1 : q;
}

// The x of one non-horizontal edge, row by row from its upper end down, taken to the nearest
// pixel (halves upwards). It is kept exactly, as a whole part and a remainder over 2·height, so a
// step costs one add and one compare, and the result does not depend on how far down the fill
// starts (clipped rows are skipped in one go, not stepped through).
class Edge {
public:
    Edge(Vertex upper, Vertex lower, int first_row) {
        int height = lower.y - upper.y, width = lower.x - upper.x;
        denominator_ = 2 * height;
        step_whole_ = floor_div(width, height);
        step_rest_ = 2 * (width - step_whole_ * height);
        int skipped = first_row - upper.y;
        if (skipped == 0) {  // the usual case, without a wide division
            x_ = upper.x;
            rest_ = height;
            return;
        }
        int64_t start = 2 * int64_t{width} * skipped + height;
        int64_t whole = floor_div(start, int64_t{denominator_});
        x_ = static_cast<int>(upper.x + whole);
        rest_ = static_cast<int>(start - whole * denominator_);
    }

    int x() const { return x_; }

    // Without a branch: whether the remainder carries changes from row to row in no pattern a
    // branch predictor could follow.
    void step() {
        rest_ += step_rest_;
        int carry = rest_ >= denominator_;
        x_ += step_whole_ + carry;
        rest_ -= denominator_ & -carry;
    }

private:
    int denominator_, step_whole_, step_rest_;
    int x_, rest_;
};

// A run of bytes of one value. The spans of a star are mostly a few dozen bytes, where a call to
// memset costs more than the writing, so short runs are written as a few overlapping words.
inline void fill_bytes(uint8_t* p, uint8_t value, int n) {
    if (n > 32) {
        std::memset(p, value, static_cast<size_t>(n));
        return;
    }
    uint64_t word = 0x0101010101010101u * value;
    auto put = [&](int at, int bytes) { std::memcpy(p + at, &word, static_cast<size_t>(bytes)); };
    if (n >= 8) {  // four words that overlap as much as they must to cover 8..32 bytes
        put(0, 8), put(std::min(8, n - 8), 8), put(std::max(n - 16, 0), 8), put(n - 8, 8);
    } else if (n >= 4) {
        put(0, 4), put(n - 4, 4);
    } else {
        p[0] = value, p[n - 1] = value, p[n / 2] = value;
    }
}

// Holds what it needs by value: the byte writes could otherwise alias the screen's fields, which
// would then be read again for every row.
class SpanWriter {
public:
    explicit SpanWriter(host::Screen& screen)
        : page_(screen.draw_row(0)), color_(screen.draw_color), left_(screen.clip.x1), right_(screen.clip.x2) {}

    // Both ends included, in either order; only what lies inside the clip is written.
    void fill(int y, int a, int b) const {
        int left = std::max(std::min(a, b), left_);
        int right = std::min(std::max(a, b), right_);
        if (left <= right) fill_bytes(page_ + y * host::screen_width + left, color_, right - left + 1);
    }

private:
    uint8_t* page_;
    uint8_t color_;
    int left_, right_;
};

}  // namespace

void gfx_triangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    // Sorted by row and then by column, so that every order of the same three vertices leads to
    // exactly the same arithmetic and therefore the same pixels.
    Vertex v[3] = {{x0, y0}, {x1, y1}, {x2, y2}};
    auto before = [](Vertex a, Vertex b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    if (before(v[1], v[0])) std::swap(v[0], v[1]);
    if (before(v[2], v[1])) std::swap(v[1], v[2]);
    if (before(v[1], v[0])) std::swap(v[0], v[1]);
    const Vertex top = v[0], middle = v[1], bottom = v[2];

    host::Screen& screen = host::machine().screen;
    const SpanWriter span(screen);
    int first_row = std::max(top.y, int{screen.clip.y1});
    int last_row = std::min(bottom.y, int{screen.clip.y2});
    if (first_row > last_row) return;

    if (top.y == bottom.y) {  // one row: from the leftmost vertex to the rightmost
        span.fill(top.y, top.x, bottom.x);
        return;
    }

    // The long edge runs from the top to the bottom vertex; the other side of every row is on the
    // upper short edge down to the row above the middle vertex, and on the lower one from there.
    Edge long_edge(top, bottom, first_row);
    int y = first_row;
    if (y < middle.y) {
        Edge upper(top, middle, y);
        for (int end = std::min(middle.y - 1, last_row); y <= end; ++y) {
            span.fill(y, long_edge.x(), upper.x());
            long_edge.step();
            upper.step();
        }
    }
    if (y > last_row) return;
    if (middle.y == bottom.y) {  // a flat bottom: its row runs between the two lower vertices
        span.fill(y, middle.x, bottom.x);
        return;
    }
    Edge lower(middle, bottom, y);
    for (; y <= last_row; ++y) {
        span.fill(y, long_edge.x(), lower.x());
        long_edge.step();
        lower.step();
    }
}
