#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "control/settings.h"
#include "platform/random.h"
#include "starfield/field.h"
#include "starfield/sine_table.h"
#include "starfield/star.h"

using namespace field_testing;

namespace {

std::set<int> range(int low, int high) {
    std::set<int> values;
    for (int v = low; v <= high; ++v) values.insert(v);
    return values;
}

// Far enough out that the centre is off the screen in every direction, whatever the frame adds.
constexpr int16_t far_out = 1000;

}  // namespace

TEST(SineTable, HoldsTheSineTimes256ToTheNearestInteger) {
    const std::pair<int, int> telling[] = {{0, 0},   {1, 4},     {30, 128}, {45, 181}, {60, 222},
                                           {87, 256}, {93, 256}, {179, 4},  {180, 0},  {181, -4},
                                           {270, -256}, {359, -4}, {360, 0}};
    for (auto [d, value] : telling) EXPECT_EQ(sine_table[d], value) << d;
    for (int d = 0; d <= 450; ++d)
        ASSERT_EQ(sine_table[d], std::lround(256 * std::sin(d * std::numbers::pi / 180))) << d;
}

TEST(StarsSeed, FirstStatesLieOnTheScreenInColoursOneToFifteen) {
    fresh();
    std::vector<Star> records(3000);
    use_stars(records);
    rand15_seed(4321);
    stars_seed();
    std::set<int> speeds, radii, angles, spin_speeds;
    for (int i = 0; i < star_count; ++i) {
        const Star& s = records[i];
        speeds.insert(s.speed);
        radii.insert(s.radius);
        angles.insert(s.angle);
        spin_speeds.insert(s.spin_speed);
        ASSERT_EQ(s.size, s.radius / 8 + 1) << i;
        ASSERT_EQ(s.color, i % 15 + 1) << i;
        ASSERT_EQ(s.spin, 0) << i;
    }
    EXPECT_EQ(speeds, range(1, 3));
    EXPECT_EQ(radii, range(0, 199));
    EXPECT_EQ(angles, range(0, 359));
    EXPECT_EQ(spin_speeds, range(-36, 36));
}

// The numbers of a birth come in a fixed order: at seeding speed, turn, radius, angle and spin
// speed; in a frame growth, speed-up and turn-up, then the rebirth's speed, turn, radius and angle.
TEST(StarsDraws, TakeTheirNumbersInOrder) {
    fresh();
    spiral_mode = 3;
    std::vector<Star> records(1);
    use_stars(records);
    const uint32_t start = 555;
    std::vector<int> v;  // the values of the numbers to come, as random below 32768
    for (uint32_t s = start; v.size() < 12; s = next_state(s)) v.push_back(value_after(s));
    auto below = [&](int k, int n) { return v[k] * n / 32768; };

    rand15_seed(start);
    stars_seed();
    const Star& s = records[0];
    EXPECT_EQ(s.speed, below(0, 3) + 1);
    EXPECT_EQ(s.turn, below(1, 11) - 5);
    EXPECT_EQ(s.radius, below(2, 200));
    EXPECT_EQ(s.angle, below(3, 360));
    EXPECT_EQ(s.spin_speed, below(4, 73) - 36);

    records[0].radius = far_out;
    records[0].size = 0;  // so the frame's three numbers before the rebirth all have range 0..2 or 0
    stars_step();
    EXPECT_EQ(s.speed, below(8, 3) + 1);
    EXPECT_EQ(s.turn, below(9, 11) - 5);
    EXPECT_EQ(s.radius, below(10, 30));
    EXPECT_EQ(s.angle, below(11, 360));
}

// The spiral mode picks the turn of every birth; in modes 1 and 2 the first birth may fly straight,
// a rebirth never does.
TEST(StarsTurn, TheSpiralModeGivesEachBirthItsTurn) {
    struct Case {
        uint16_t mode;
        std::set<int> at_seeding, at_rebirth;
    };
    const Case cases[] = {
        {0, {0}, {0}},
        {1, range(0, 4), range(1, 5)},
        {2, range(-4, 0), range(-5, -1)},
        {3, range(-5, 5), range(-5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fresh();
        spiral_mode = c.mode;
        std::vector<Star> records(3000);
        use_stars(records);
        rand15_seed(c.mode);
        stars_seed();
        std::set<int> seeded;
        for (const Star& s : records) seeded.insert(s.turn);
        EXPECT_EQ(seeded, c.at_seeding);

        std::vector<Star> before = records;
        for (Star& s : records) s.radius = far_out;
        stars_step();
        std::set<int> reborn;
        for (size_t i = 0; i < records.size(); ++i) {
            const Star& s = records[i];
            reborn.insert(s.turn);
            ASSERT_TRUE(s.speed >= 1 && s.speed <= 3);
            ASSERT_TRUE(s.radius >= 0 && s.radius < 30);
            ASSERT_TRUE(s.angle >= 0 && s.angle < 360);
            ASSERT_EQ(s.size, 1);
            // What a rebirth leaves alone.
            ASSERT_EQ(s.color, before[i].color);
            ASSERT_EQ(s.spin_speed, before[i].spin_speed);
            ASSERT_EQ(s.spin, (before[i].spin + before[i].spin_speed + 360) % 360);
        }
        EXPECT_EQ(reborn, c.at_rebirth);
    }
}

// Stars whose fate in the frame is sure, so the draws the frame must make can be counted: two for
// every star, one more in the spiral modes, and the rebirth's three (four in the spiral modes).
// The small sizes still draw with a range of 0.
TEST(StarsDraws, SeedingAndAFrameTakeTheirNumbersExactly) {
    struct Fate {
        Star star;
        bool reborn;
    };
    const Fate fates[] = {
        {{0, 0, 0, 0, 0, 1, 0, 0}, false},        // size stays below 3: both growth draws have range 0
        {{10, 45, 0, 2, 40, 1, 0, 5}, false},     // grows, speeds up and turns, but stays near the centre
        {{10, 200, 0, -2, 40, 1, 0, -5}, false},
        {{far_out, 0, 0, 0, 0, 1, 0, 0}, true},
        {{far_out, 300, 3, 4, 60, 1, 0, 0}, true},
    };
    for (uint16_t mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        fresh();
        spiral_mode = mode;
        int spiral = mode != 0 ? 1 : 0;
        std::vector<Star> records(200);
        use_stars(records);

        rand15_seed(0xBEEF);
        stars_seed();
        EXPECT_EQ(draws_between(0xBEEF, rand15_state()), star_count * (4 + spiral));

        int expected = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const Fate& fate = fates[i % std::size(fates)];
            records[i] = fate.star;
            expected += 2 + spiral + (fate.reborn ? 3 + spiral : 0);
        }
        uint32_t start = rand15_state();
        stars_step();
        EXPECT_EQ(draws_between(start, rand15_state()), expected);
        for (size_t i = 0; i < records.size(); ++i) {
            const Fate& fate = fates[i % std::size(fates)];
            bool moved_on = records[i].radius == fate.star.radius + records[i].speed;
            ASSERT_EQ(moved_on, !fate.reborn) << i;
        }
    }
}

// In a frame a star grows by its first number (below 3), speeds up by its second (below its new
// size / 3) and, in the spiral modes, turns faster by its third (below its new size / 4): the
// third is added to a positive turn and taken from a negative one, and a straight star stays
// straight. Mode 0 draws no third number.
TEST(StarsStep, GrowsSpeedsUpAndTurnsFasterByTheNumbersItDraws) {
    struct Case {
        uint16_t mode;
        uint8_t size;
        int8_t speed, turn;
        int turn_way;  // what the third number does to the turn: 1 added, -1 taken away, 0 nothing
    };
    const Case cases[] = {
        {1, 38, 2, 3, 1},  {2, 38, 2, -3, -1}, {3, 26, 1, 5, 1}, {3, 26, 1, -5, -1},
        {1, 38, 2, 0, 0},  {3, 38, 2, 0, 0},   {0, 38, 2, 3, 0},
    };
    // Numbers near the top, so that every draw gives its largest value: the size grows by 2, over a
    // multiple of 3 and of 4, and the speed-up and turn-up show that they follow the grown size.
    const uint32_t start = find_state(3, [](const std::vector<uint16_t>& v) {
        return v[0] >= 30720 && v[1] >= 30720 && v[2] >= 30720;
    });
    std::vector<int> v;
    for (uint32_t s = start; v.size() < 3; s = next_state(s)) v.push_back(value_after(s));
    auto below = [&](int k, int n) { return v[k] * n / 32768; };

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << int{c.size} << " turn " << int{c.turn});
        fresh();
        spiral_mode = c.mode;
        std::vector<Star> records{Star{10, 0, c.speed, c.turn, c.size, 1, 0, 0}};  // stays near the centre
        use_stars(records);
        rand15_seed(start);
        stars_step();
        int size = c.size + below(0, 3);
        EXPECT_EQ(records[0].size, size);
        EXPECT_EQ(records[0].speed, c.speed + below(1, size / 3));
        EXPECT_EQ(records[0].turn, c.turn + c.turn_way * below(2, size / 4));
        EXPECT_EQ(draws_between(start, rand15_state()), c.mode != 0 ? 3 : 2);
    }
}

// A star of size 0 is one pixel at its centre, and a reborn star is drawn once more, with size 1,
// at the centre that left the screen. With the first number 0 the size stays 0 and nothing else
// of the frame is random.
TEST(StarsStep, TheCentreDecidesTheRebirthAndIsWhereTheStarIsDrawn) {
    struct Case {
        int16_t radius, angle;
        bool reborn;
        std::set<std::pair<int, int>> lit;
    };
    const Case cases[] = {
        {320, 0, false, {{639, 199}}},
        {321, 0, true, {{639, 198}, {639, 199}}},  // centre (640, 199): only the left of it is on screen
        {199, 270, false, {{319, 0}}},
        {200, 270, true, {}},                      // centre (319, -1): every pixel of it is above
        {1, 91, false, {{318, 200}}},              // the shift takes the cosine -4 to -1
        {1, 89, false, {{319, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " angle " << c.angle);
        fresh();
        std::vector<Star> records{Star{c.radius, c.angle, 0, 0, 0, 9, 0, 0}};
        use_stars(records);
        rand15_seed(state_before(0));
        stars_step();
        EXPECT_EQ(records[0].size == 1 && records[0].radius < 30, c.reborn);
        if (!c.reborn) {
            EXPECT_EQ(records[0].radius, c.radius);
        }
        EXPECT_EQ(lit_pixels(), c.lit);
        for (auto [x, y] : c.lit) EXPECT_EQ(pixel(x, y), 9);
    }
}

// Angle and spin stay in 0..359 for any turn and spin speed, 360 being added before the remainder.
// The turn-up adds to a positive turn or takes from a negative one, one or the other, decided by
// the turn before it: a sum carried past the 8-bit range keeps its low bits and is not undone.
TEST(StarsStep, ATurnCarriedPastTheEightBitRangeKeepsItsLowBits) {
    struct Case {
        int8_t turn;
    };
    const Case cases[] = {{120}, {-120}};
    // Numbers that grow a size of 253 to 255, speed up by little and turn up by a lot.
    const uint32_t start = find_state(3, [](const std::vector<uint16_t>& v) {
        return v[0] >= 30720 && v[1] < 100 && v[2] >= 30720;
    });
    std::vector<int> v;
    for (uint32_t s = start; v.size() < 3; s = next_state(s)) v.push_back(value_after(s));
    const int q = v[2] * (255 / 4) / 32768;
    ASSERT_GT(q, 8);

    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.turn});
        fresh();
        spiral_mode = 3;
        std::vector<Star> records{Star{10, 0, 0, c.turn, 253, 1, 0, 0}};
        use_stars(records);
        rand15_seed(start);
        stars_step();
        int8_t expected = static_cast<int8_t>(c.turn > 0 ? c.turn + q : c.turn - q);
        EXPECT_EQ(int{records[0].turn}, int{expected});
        EXPECT_EQ(records[0].angle, (expected + 360) % 360);
    }
}

TEST(StarsStep, AngleAndSpinWrapAroundTheCircle) {
    struct Case {
        int16_t angle;
        int8_t turn;
        int16_t spin, spin_speed;
        int16_t angle_after, spin_after;
    };
    const Case cases[] = {
        {0, -128, 10, -36, 232, 334},
        {300, 127, 350, 36, 67, 26},
        {359, 1, 0, -1, 0, 359},
    };
    for (const Case& c : cases) {
        fresh();
        spiral_mode = 3;
        std::vector<Star> records{Star{0, c.angle, 0, c.turn, 0, 1, c.spin, c.spin_speed}};
        use_stars(records);
        stars_step();
        EXPECT_EQ(records[0].angle, c.angle_after);
        EXPECT_EQ(records[0].spin, c.spin_after);
        EXPECT_EQ(records[0].turn, c.turn);  // below size 4 the turn does not grow
    }
}

// The largest counts the options admit are served whole: every record is seeded and moves.
TEST(StarField, ServesTheLargestCounts) {
    fresh();
    spiral_mode = 3;
    std::vector<Star> star_records(32767);
    std::vector<Point> point_records(32767);
    use_stars(star_records);
    use_points(point_records);
    stars_seed();
    points_seed();
    EXPECT_EQ(star_records.back().color, 32766 % 15 + 1);
    EXPECT_EQ(point_records.back().color, 32766 % 15 + 1);
    Star last_star = star_records.back();
    Point last_point = point_records.back();
    points_step();
    stars_step();
    EXPECT_EQ(star_records.back().spin, (last_star.spin + last_star.spin_speed + 360) % 360);
    EXPECT_FALSE(point_records.back().x == last_point.x && point_records.back().y == last_point.y);
}
