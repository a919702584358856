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

int64_t floor_div(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d < 0) ? q - 1 : q;
}

// The x of one non-horizontal edge, row by row from its upper end down, taken to the nearest
// pixel (halves upwards). It is kept exactly as a whole part and a remainder over 2·height, so a
// step costs one add and one compare, and the result does not depend on how far down the fill
// starts (clipped rows are skipped in one go, not stepped through).
class Edge {
public:
    Edge(Vertex upper, Vertex lower, int first_row)
        : denominator_(2 * int64_t{lower.y - upper.y}) {
        int64_t numerator = 2 * int64_t{lower.x - upper.x};
        step_whole_ = floor_div(numerator, denominator_);
        step_rest_ = numerator - step_whole_ * denominator_;
        int64_t start = numerator * (first_row - upper.y) + denominator_ / 2;
        int64_t whole = floor_div(start, denominator_);
        rest_ = start - whole * denominator_;
        x_ = upper.x + whole;
    }

    int x() const { return static_cast<int>(x_); }

    void step() {
        x_ += step_whole_;
        rest_ += step_rest_;
        if (rest_ >= denominator_) {
            ++x_;
            rest_ -= denominator_;
        }
    }

private:
    int64_t denominator_;
    int64_t step_whole_ = 0, step_rest_ = 0;
    int64_t x_ = 0, rest_ = 0;
};

class SpanWriter {
public:
    explicit SpanWriter(host::Screen& screen) : screen_(screen), clip_(screen.clip) {}

    // Both ends included, in either order; only what lies inside the clip is written.
    void fill(int y, int a, int b) const {
        int left = std::max(std::min(a, b), int{clip_.x1});
        int right = std::min(std::max(a, b), int{clip_.x2});
        if (left <= right) std::memset(screen_.draw_row(y) + left, screen_.draw_color, right - left + 1);
    }

private:
    host::Screen& screen_;
    host::Clip clip_;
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
