#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "control/settings.h"
#include "platform/graphics.h"
#include "platform/host/machine_state.h"
#include "platform/random.h"
#include "starfield/field.h"
#include "starfield/point.h"

using namespace field_testing;

namespace {

// The value range of rand15 for which random below 21 gives 10, a velocity component of 0.
bool zero_component(uint16_t value) { return value * 21u / 32768u == 10; }

}  // namespace

TEST(PointsSeed, StartsAMultipleOfTheVelocityAwayFromTheCentreInColoursOneToFifteen) {
    fresh();
    std::vector<Point> records(5000);
    use_points(records);
    rand15_seed(1234);
    points_seed();
    std::set<int> xs, ys;
    for (int j = 0; j < point_count; ++j) {
        const Point& p = records[j];
        SCOPED_TRACE(j);
        xs.insert(p.x);
        ys.insert(p.y);
        ASSERT_FALSE(p.dx == 0 && p.dy == 0);
        ASSERT_TRUE(p.dx >= -10 && p.dx <= 10 && p.dy >= -10 && p.dy <= 10);
        if (p.dx != 0) {
            ASSERT_EQ((p.x - 319) % p.dx, 0);
            int steps = (p.x - 319) / p.dx;
            ASSERT_TRUE(steps >= 1 && steps <= 32) << steps;
        } else {
            ASSERT_EQ(p.x, 319);
        }
        if (p.dy != 0) {
            ASSERT_EQ((p.y - 199) % p.dy, 0);
            int steps = (p.y - 199) / p.dy;
            ASSERT_TRUE(steps >= 1 && steps <= 20) << steps;
        } else {
            ASSERT_EQ(p.y, 199);
        }
        ASSERT_EQ(p.shape, 0);
        ASSERT_EQ(p.color, j % 15 + 1);
    }
    // The furthest multiples are reached: 32 of -10 and 20 of -10 start one pixel off the screen.
    EXPECT_EQ(*xs.begin(), -1);
    EXPECT_EQ(*xs.rbegin(), 639);
    EXPECT_EQ(*ys.begin(), -1);
    EXPECT_EQ(*ys.rbegin(), 399);
}

// A velocity of (0, 0) is drawn again, two numbers per pass, at seeding and at a rebirth near the
// centre alike.
TEST(PointsVelocity, ADrawOfZeroAndZeroIsDrawnAgain) {
    struct Case {
        const char* name;
        int draws_before;  // numbers taken before the velocity draw
        bool seeding;
    };
    for (Case c : {Case{"seeding", 0, true}, Case{"rebirth", 3, false}}) {
        SCOPED_TRACE(c.name);
        fresh();
        std::vector<Point> records(1);
        use_points(records);
        int first = c.draws_before;
        uint32_t start = find_state(first + 4, [&](const std::vector<uint16_t>& v) {
            bool centre = c.seeding || v[0] * 500u / 32768u != 0;
            return centre && zero_component(v[first]) && zero_component(v[first + 1]) &&
                   !(zero_component(v[first + 2]) && zero_component(v[first + 3]));
        });
        std::vector<uint16_t> values;
        for (uint32_t s = start; values.size() < 8; s = next_state(s)) values.push_back(value_after(s));

        rand15_seed(start);
        if (c.seeding) {
            points_seed();
        } else {
            records[0] = Point{639, 100, 1, 0, 0, 1};
            points_step();
        }
        const Point& p = records[0];
        EXPECT_EQ(p.dx, static_cast<int>(values[first + 2] * 21u / 32768u) - 10);
        EXPECT_EQ(p.dy, static_cast<int>(values[first + 3] * 21u / 32768u) - 10);
        if (!c.seeding) {  // the place near the centre comes before the velocity
            EXPECT_EQ(p.x, 299 + static_cast<int>(values[1] * 41u / 32768u));
            EXPECT_EQ(p.y, 179 + static_cast<int>(values[2] * 41u / 32768u));
        }
        // Two passes of two; then the two multiples at seeding, nothing more at a rebirth.
        EXPECT_EQ(draws_between(start, rand15_state()), first + 4 + (c.seeding ? 2 : 0));
    }
}

TEST(PointsStep, AStarIsRebornInTheFrameItsMoveTakesItOffTheScreen) {
    struct Case {
        Point point;
        bool reborn;
    };
    const Case cases[] = {
        {{639, 100, 1, 0, 0, 3}, true},  {{639, 100, 0, 1, 0, 3}, false}, {{0, 0, -1, 0, 0, 3}, true},
        {{-1, 50, 10, 0, 0, 3}, false},  {{0, 399, 0, 1, 0, 3}, true},    {{5, 5, -5, -5, 0, 3}, false},
        {{639, 100, 1, 0, 2, 3}, true},  // a plus from an edge, reborn near the centre as one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " +" << int{c.point.dx} << ","
                                        << int{c.point.dy});
        fresh();
        std::vector<Point> records{c.point};
        use_points(records);
        rand15_seed(99);
        points_step();
        const Point& p = records[0];
        EXPECT_EQ(rand15_state() != 99, c.reborn);
        if (!c.reborn) {
            EXPECT_EQ(p.x, c.point.x + c.point.dx);
            EXPECT_EQ(p.y, c.point.y + c.point.dy);
        }
        // Drawn in the same frame, at the new place when reborn.
        EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{p.x, p.y}}));
        EXPECT_EQ(pixel(p.x, p.y), 3);
    }
}

// With edge odds 0 or 1 every rebirth comes in from an edge, heading for the centre; the draw of
// the odds is made all the same.
TEST(PointsStep, EdgeEntriesHeadForTheCentre) {
    for (uint16_t odds : {0, 1}) {
        SCOPED_TRACE(odds);
        fresh();
        edge_odds = odds;
        std::vector<Point> records(4000, Point{639, 200, 1, 0, 0, 1});
        use_points(records);
        rand15_seed(7);
        points_step();
        EXPECT_EQ(draws_between(7, rand15_state()), 4 * point_count);  // odds, side, x, y

        std::set<int> seen;
        for (const Point& p : records) {
            ASSERT_EQ(p.shape, 2);
            bool on_edge = p.x == 0 || p.x == 639 || p.y == 0 || p.y == 399;
            ASSERT_TRUE(on_edge) << p.x << "," << p.y;
            if (p.y == 0) { ASSERT_EQ(p.dy, 9); seen.insert(0); }
            if (p.y == 399) { ASSERT_EQ(p.dy, -10); seen.insert(1); }
            if (p.x == 0) { ASSERT_EQ(p.dx, 15); seen.insert(2); }
            if (p.x == 639) { ASSERT_EQ(p.dx, -16); seen.insert(3); }
            // A top or bottom entry lies left of 639, a left or right one above 399.
            if ((p.y == 0 || p.y == 399) && p.x != 639) {
                ASSERT_TRUE(p.dx >= -15 && p.dx <= 15);
            }
            if ((p.x == 0 || p.x == 639) && p.y != 399) {
                ASSERT_TRUE(p.dy >= -9 && p.dy <= 9);
            }
        }
        EXPECT_EQ(seen.size(), 4u);
    }
}

// At the default odds of 500 an entry from an edge needs a rand15 value below 66.
TEST(PointsStep, DefaultOddsTakeTheEdgeBelowSixtySix) {
    for (uint16_t value : {0, 65, 66, 32767}) {
        SCOPED_TRACE(value);
        fresh();
        std::vector<Point> records{Point{639, 200, 1, 0, 0, 1}};
        use_points(records);
        rand15_seed(state_before(value));
        points_step();
        EXPECT_EQ(records[0].shape, value < 66 ? 2 : 0);
    }
}

// An entry from an edge draws the odds, then the side, then the place along it: x before y.
TEST(PointsStep, AnEdgeEntryDrawsItsSideThenItsPlace) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        fresh();
        std::vector<Point> records{Point{639, 200, 1, 0, 0, 1}};
        use_points(records);
        uint32_t start = find_state(4, [&](const std::vector<uint16_t>& v) {
            return v[0] * 500u / 32768u == 0 && static_cast<int>(v[1] * 2u / 32768u) == side;
        });
        std::vector<uint16_t> v;
        for (uint32_t s = start; v.size() < 4; s = next_state(s)) v.push_back(value_after(s));
        rand15_seed(start);
        points_step();
        int far_end = v[side == 0 ? 3 : 2] * 2u / 32768u;  // the second coin: which of the two edges
        if (side == 0) {
            EXPECT_EQ(records[0].x, static_cast<int>(v[2] * 639u / 32768u));
            EXPECT_EQ(records[0].y, far_end ? 399 : 0);
        } else {
            EXPECT_EQ(records[0].x, far_end ? 639 : 0);
            EXPECT_EQ(records[0].y, static_cast<int>(v[3] * 399u / 32768u));
        }
        EXPECT_EQ(draws_between(start, rand15_state()), 4);
    }
}

// A plus is drawn where its pixels lie inside the clip, on either machine, and the PC-98's charger
// is off once the star is drawn.
TEST(PointsStep, APlusLosesTheArmsOutsideTheClip) {
    struct Case {
        host::MachineKind kind;
        int clip_top;
        std::set<std::pair<int, int>> lit;
    };
    const Case cases[] = {
        {host::MachineKind::pc_at, 0, {{0, 20}, {1, 20}, {0, 19}, {0, 21}}},
        {host::MachineKind::pc98, 20, {{0, 20}, {1, 20}, {0, 21}}},
    };
    for (const Case& c : cases) {
        fresh(c.kind);
        gfx_clip(0, static_cast<int16_t>(c.clip_top), 639, static_cast<int16_t>(399 - c.clip_top));
        std::vector<Point> records{Point{1, 20, -1, 0, 2, 0x1C}};
        use_points(records);
        points_step();
        EXPECT_EQ(lit_pixels(), c.lit);
        for (auto [x, y] : c.lit) EXPECT_EQ(pixel(x, y), 0x0C);
        EXPECT_FALSE(host::machine().screen.charger_on);
    }
}
