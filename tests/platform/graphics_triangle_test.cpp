/*
 * Draws filled triangles through gfx_triangle and compares the resulting page with hand-written
 * pixels or with a slow reference that works out each row independently. The drawing helper resets
 * page 0, the clip and the colour before every triangle, so cases within a test don't disturb one
 * another. Pages are then compared whole, or reduced to a list of inked coordinates in row order.
 * The cases go from single points to triangles spanning the full 16-bit coordinate range, where
 * overflow and clipping matter most.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "support/fresh.h"

namespace {

using Page = std::array<uint8_t, host::page_bytes>;

// Vertex k is (x[k], y[k]), in no required order; coordinates may lie far off the screen.
struct Triangle {
    int16_t x[3], y[3];
};

// Neither value is 0, so a pixel wrongly cleared differs from both an untouched one and a drawn
// one.
constexpr uint8_t background = 7;
constexpr uint8_t ink = 3;

host::Screen& screen() { return host::machine().screen; }

// Division rounding towards minus infinity, for d other than 0. C++ division truncates towards
// zero, so -7 / 2 gives -3 with a remainder; as the signs differ, one more is taken off to give
// -4. Without this, crossings left of column 0 would round differently from those on the screen.
int64_t floor_div(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }

// What a row of the triangle should hold, worked out on its own for every row: where each edge
// crosses the row, to the nearest pixel (halves upwards), a level edge giving both its ends; the
// span runs from the leftmost crossing to the rightmost.
std::optional<std::pair<int, int>> reference_span(const Triangle& t, int row) {
    // Stays unset when no edge reaches the row, which tells the caller to leave that row alone.
    std::optional<std::pair<int, int>> span;
    auto include = [&](int x) {
        if (!span) span = std::pair{x, x};
        span->first = std::min(span->first, x);
        span->second = std::max(span->second, x);
    };
    for (int e = 0; e < 3; ++e) {
        int ax = t.x[e], ay = t.y[e], bx = t.x[(e + 1) % 3], by = t.y[(e + 1) % 3];
        // Both end rows of an edge count, so a vertex is included by each edge that meets there.
        if (row < std::min(ay, by) || row > std::max(ay, by)) continue;
        // A level edge has no height to divide by, so it is handled before the division below.
        if (ay == by) {
            include(ax);
            include(bx);
            continue;
        }
        // 64 bits are needed: a width of 65535 times a row distance of 33167 is already past the
        // 32-bit signed range, and the next line doubles it.
        int64_t numerator = int64_t{bx - ax} * (row - ay), height = by - ay;
        // For the edge from (0, 0) to (2, 8) at row 2, the numerator is 4 and the height 8, so (8
        // + 8) / 16 gives column 1: the exact crossing of 0.5 goes up.
        include(static_cast<int>(ax + floor_div(2 * numerator + height, 2 * height)));
        // (2n + h) / 2h is n/h + 1/2 for either sign of h once both are taken over 2h
    }
    return span;
}

// Only rows inside the clip are visited, so the cost stays bounded however tall the triangle is.
Page reference_page(const Triangle& t, const host::Clip& clip) {
    Page page;
    page.fill(background);
    for (int y = clip.y1; y <= clip.y2; ++y) {
        auto span = reference_span(t, y);
        if (!span) continue;
        // A span wholly to one side of the clip leaves left greater than right, and the loop below
        // then draws nothing.
        int left = std::max(span->first, int{clip.x1}), right = std::min(span->second, int{clip.x2});
        for (int x = left; x <= right; ++x) page[y * host::screen_width + x] = ink;
    }
    return page;
}

// Returns a reference to the live page 0, which the next call overwrites; a caller that needs the
// pixels for longer must copy them. The order array permutes the vertices passed to gfx_triangle,
// and null keeps them as given.
const Page& draw(const Triangle& t, const host::Clip& clip, const int order[3] = nullptr) {
    static const int identity[3] = {0, 1, 2};
    if (!order) order = identity;
    host::Screen& s = screen();
    s.pages[0].fill(background);
    s.draw_page = 0;
    s.clip = clip;
    gfx_color(gfx_mode_pc_at, ink);
    gfx_triangle(t.x[order[0]], t.y[order[0]], t.x[order[1]], t.y[order[1]], t.x[order[2]], t.y[order[2]]);
    return s.pages[0];
}

::testing::AssertionResult same_pixels(const Page& actual, const Page& expected) {
    // Stops at the first difference and turns the index back into a column and row, which says
    // more in a failure than two whole pages would.
    for (int i = 0; i < host::page_bytes; ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure() << "first difference at (" << i % host::screen_width << ", "
                                                 << i / host::screen_width << "): " << int{actual[i]} << " instead of "
                                                 << int{expected[i]};
    return ::testing::AssertionSuccess();
}

// Pixels come out row by row and left to right within a row; the expected lists and the rebuilding
// of spans rely on that order.
std::vector<std::pair<int, int>> inked(const Page& page) {
    std::vector<std::pair<int, int>> pixels;
    for (int i = 0; i < host::page_bytes; ++i)
        if (page[i] == ink) pixels.push_back({i % host::screen_width, i / host::screen_width});
    return pixels;
}

const host::Clip whole_screen{0, 0, 639, 399};
// Leaves out the top 20 and bottom 20 rows of the screen.
const host::Clip pc98_clip{0, 20, 639, 379};

class GfxTriangle : public ::testing::Test {
protected:
    void SetUp() override { testing_support::fresh_machine(testing_support::config_for(host::MachineKind::pc_at)); }
};

}  // namespace

// With all vertices on one row, the line runs between the outermost two, wherever the middle one
// stands: 12, 10, 14 fills columns 10 to 14.
TEST_F(GfxTriangle, DegenerateTrianglesAreAPointOrALine) {
    using Pixels = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        Triangle t;
        Pixels pixels;
    };
    const Case cases[] = {
        {"point", {{5, 5, 5}, {7, 7, 7}}, {{5, 7}}},
        {"level line", {{12, 10, 14}, {3, 3, 3}}, {{10, 3}, {11, 3}, {12, 3}, {13, 3}, {14, 3}}},
        {"upright line", {{4, 4, 4}, {1, 3, 2}}, {{4, 1}, {4, 2}, {4, 3}}},
        {"diagonal", {{0, 3, 1}, {0, 3, 1}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inked(draw(c.t, whole_screen)), c.pixels);
    }
}

// Rows from the top vertex to the bottom one, each from one edge to the other with both ends.
TEST_F(GfxTriangle, FlatTopAndBottomIncludeBothEndsOfEveryRow) {
    using Spans = std::vector<std::pair<int, int>>;  // per row from the top: first and last column
    struct Case {
        const char* name;
        Triangle t;
        int top;
        Spans spans;
    };
    const Case cases[] = {
        {"flat top", {{10, 20, 15}, {10, 10, 15}}, 10, {{10, 20}, {11, 19}, {12, 18}, {13, 17}, {14, 16}, {15, 15}}},
        {"flat bottom", {{15, 10, 20}, {0, 5, 5}}, 0, {{15, 15}, {14, 16}, {13, 17}, {12, 18}, {11, 19}, {10, 20}}},
        // Edges at x = y/4, x = y and x = 4 - (y-4)/2: a half goes up (0.5 to 1, 3.5 to 4).
        {"steep", {{0, 2, 4}, {0, 8, 4}}, 0,
         {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 4}, {2, 3}, {2, 3}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spans spans;
        for (auto [x, y] : inked(draw(c.t, whole_screen))) {
            // The first pixel of the next row opens a new span. A skipped row opens none, so the
            // assertion after this fails.
            if (y - c.top == static_cast<int>(spans.size())) spans.push_back({x, x});
            ASSERT_EQ(y - c.top, static_cast<int>(spans.size()) - 1);
            // A pixel that has just opened its span equals the span's last column; any later one
            // must be exactly one column further on.
            ASSERT_EQ(x, spans.back().second + (spans.back().first == x ? 0 : 1));  // no gap in a row
            spans.back().second = x;
        }
        EXPECT_EQ(spans, c.spans);
    }
}

TEST_F(GfxTriangle, EveryVertexOrderGivesTheSamePixels) {
    const Triangle triangles[] = {
        {{100, 300, 180}, {50, 90, 250}},
        {{10, 10, 30}, {10, 20, 15}},       // two vertices on one column
        {{0, 639, 320}, {399, 399, 0}},
        {{-3000, 5000, 200}, {-700, 150, 900}},
        {{7, 1, 4}, {30, 30, 30}},          // a level line
    };
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const Triangle& t : triangles) {
        SCOPED_TRACE(testing::Message() << t.x[0] << "," << t.y[0] << " " << t.x[1] << "," << t.y[1] << " "
                                        << t.x[2] << "," << t.y[2]);
        // A copy, since the draws below reuse the same page.
        Page first = draw(t, pc98_clip);
        // Without this, a routine that drew nothing would pass, all its pages being equal.
        EXPECT_FALSE(inked(first).empty());
        for (const auto& order : orders) EXPECT_TRUE(same_pixels(draw(t, pc98_clip, order), first));
    }
}

TEST_F(GfxTriangle, HugeAndOffScreenTrianglesFillOnlyWhatLiesInTheClip) {
    auto count = [](const Page& page) { return std::count(page.begin(), page.end(), ink); };
    const host::Clip small{100, 50, 199, 149};
    // Even at row 399 this triangle reaches thousands of columns beyond both sides of the screen,
    // so no clip here sees an edge of it.
    const Triangle huge{{-32768, 32767, 0}, {-32768, -32768, 32767}};

    // Covering the screen many times over: exactly the clip rectangle is filled.
    for (const host::Clip& clip : {whole_screen, pc98_clip, small}) {
        const Page& page = draw(huge, clip);
        // Clip corners are inclusive, hence the added ones: the small clip holds 100 by 100
        // pixels.
        EXPECT_EQ(count(page), (clip.x2 - clip.x1 + 1) * (clip.y2 - clip.y1 + 1));
        for (auto [x, y] : inked(page)) ASSERT_TRUE(x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2);
    }
    // Wholly outside the clip, next to it or far away: nothing.
    const Triangle outside[] = {
        {{-1000, -10, -500}, {-1000, -500, -10}},
        {{0, 639, 320}, {0, 19, 5}},            // above the PC-98 clip
        {{32767, 32767, 32000}, {-32768, 32767, 0}},
        {{-32768, 32767, -32768}, {-32768, -32768, -1}},
    };
    for (const Triangle& t : outside) EXPECT_EQ(count(draw(t, pc98_clip)), 0);
}

// Triangles of every size and place, in clips of every size, against the row-by-row reference.
TEST_F(GfxTriangle, MatchesTheRowByRowReference) {
    // The fixed seed repeats the same triangles on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261220);
    auto coordinate = [&](int scale, int low, int high) {
        switch (scale) {
            // Up to 20 pixels beyond the screen, so that many edges and vertices fall inside it;
            // the wider scales ignore low and high.
            case 0: return std::uniform_int_distribution<int>(low - 20, high + 20)(random);
            case 1: return std::uniform_int_distribution<int>(-2000, 2000)(random);
            default: return std::uniform_int_distribution<int>(-32768, 32767)(random);
        }
    };
    for (int n = 0; n < 600; ++n) {
        // The scale changes with n modulo 3 and the clip with n modulo 2, so each of the six
        // combinations gets 100 triangles.
        int scale = n % 3;
        Triangle t;
        for (int k = 0; k < 3; ++k) {
            t.x[k] = static_cast<int16_t>(coordinate(scale, 0, 639));
            t.y[k] = static_cast<int16_t>(coordinate(scale, 0, 399));
        }
        host::Clip clip = whole_screen;
        if (n % 2) {
            // The second corner is drawn from the first one upwards, so the clip is never inverted
            // but may be a single column wide.
            int x1 = std::uniform_int_distribution<int>(0, 639)(random), x2 = std::uniform_int_distribution<int>(x1, 639)(random);
            int y1 = std::uniform_int_distribution<int>(0, 399)(random), y2 = std::uniform_int_distribution<int>(y1, 399)(random);
            clip = {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
        }
        ASSERT_TRUE(same_pixels(draw(t, clip), reference_page(t, clip)))
            << "triangle " << t.x[0] << "," << t.y[0] << " " << t.x[1] << "," << t.y[1] << " " << t.x[2] << ","
            << t.y[2] << " clip " << clip.x1 << "," << clip.y1 << " " << clip.x2 << "," << clip.y2;
    }
}
