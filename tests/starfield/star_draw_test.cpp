#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/machine_state.h"
#include "starfield/field.h"
#include "starfield/sine_table.h"
#include "starfield/star_draw.h"

using namespace field_testing;

TEST(StarPoints, TipsAtTheSizeAndInnerPointsAtHalfOfIt) {
    StarPoints p = star_points(100, 100, 20, 0);
    EXPECT_EQ(p.outer[0], (StarVertex{120, 100}));
    EXPECT_EQ(p.inner[0], (StarVertex{108, 105}));  // offsets 16 and 11 at 36 degrees, halved

    // At size 256 an offset is the table entry itself, which shows the angle each point uses:
    // with spin 359 the last tip lies at 287 degrees and its inner point at 323.
    StarPoints q = star_points(0, 0, 256, 359);
    EXPECT_EQ(q.outer[4], (StarVertex{int16_t(cosine_of(287)), int16_t(sine_of(287))}));
    EXPECT_EQ(q.outer[4], (StarVertex{75, -245}));
    EXPECT_EQ(q.inner[4], (StarVertex{102, -77}));
}

TEST(StarPoints, InnerOffsetsAreHalvedTowardZero) {
    // Size 3 gives an offset of exactly -3 at 180 degrees (inner point 2 at spin 0) and of 3 at
    // 0 degrees (inner point 0 at spin 324).
    EXPECT_EQ(star_points(100, 100, 3, 0).inner[2], (StarVertex{99, 100}));
    EXPECT_EQ(star_points(100, 100, 3, 324).inner[0], (StarVertex{101, 100}));
}

TEST(StarPoints, SizeOneStaysNextToTheCentre) {
    for (uint16_t spin = 0; spin < 360; ++spin) {
        StarPoints p = star_points(50, 60, 1, spin);
        for (int k = 0; k < 5; ++k) {
            ASSERT_LE(std::abs(p.outer[k].x - 50), 1) << spin;
            ASSERT_LE(std::abs(p.outer[k].y - 60), 1) << spin;
            ASSERT_EQ(p.inner[k], (StarVertex{50, 60})) << spin;
        }
    }
}

// The shape shows its five tips, its centre and the inner corners of its triangles, leaves the
// notches between the tips empty, takes the low four bits of the colour, and on the PC-98 leaves
// the charger off.
TEST(StarDraw, FillsTheFivePointedShape) {
    for (host::MachineKind kind : {host::MachineKind::pc_at, host::MachineKind::pc98}) {
        fresh(kind);
        star_draw(100, 100, 20, 0, 0x1B);
        StarPoints p = star_points(100, 100, 20, 0);
        for (StarVertex tip : p.outer) EXPECT_EQ(pixel(tip.x, tip.y), 0x0B) << tip.x << "," << tip.y;
        for (int k : {0, 1, 2}) EXPECT_EQ(pixel(p.inner[k].x, p.inner[k].y), 0x0B) << k;  // the triangles' third corners
        EXPECT_EQ(pixel(100, 100), 0x0B);
        for (int k = 0; k < 5; ++k) {
            int angle = 72 * k + 36;  // outside the inner point, between two tips
            EXPECT_EQ(pixel(100 + polar_dx(15, angle), 100 + polar_dy(15, angle)), 0) << angle;
        }
        for (auto [x, y] : lit_pixels()) ASSERT_TRUE(std::abs(x - 100) <= 20 && std::abs(y - 100) <= 20);
        EXPECT_FALSE(host::machine().screen.charger_on);
    }
}
