/*
 * Checks that vram_save copies the graphics pages picked by a mask into EMS and that vram_restore
 * brings them back, frees the EMS pages and selects page 0 for drawing. The tests start on a fresh
 * PC-98 with both pages painted and overwrite them with colour 9 after the save, so a matching
 * picture can only have come from EMS. Failures are injected through the simulated EMS, where
 * failing_copy names the copy to fail by its number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics.h"
#include "screen/machine_view.h"

namespace {

using screen_testing::page_as_painted;
using screen_testing::paint_pages;

class Vram : public ::testing::Test {
protected:
    void SetUp() override {
        screen_testing::start_machine(host::MachineKind::pc98);
        paint_pages();
    }
    host::Ems& ems() { return host::machine().ems; }
    host::Screen& screen() { return host::machine().screen; }
    void wipe_pages() {
        for (auto& page : screen().pages) page.fill(9);
    }
};

TEST_F(Vram, BothPagesComeBackFromEmsAndThePagesAreReleased) {
    ASSERT_EQ(vram_save(3), 1);
    EXPECT_EQ(ems().pages_used(), 16);  // four planes of 32 KB for each page
    wipe_pages();
    screen().draw_page = 1;
    EXPECT_EQ(vram_restore(), 1);
    EXPECT_TRUE(page_as_painted(0));
    EXPECT_TRUE(page_as_painted(1));
    EXPECT_EQ(ems().pages_used(), 0);
    EXPECT_EQ(screen().draw_page, 0);
    EXPECT_EQ(vram_restore(), 0);  // nothing held any more
}

TEST_F(Vram, OnlyTheNamedPageIsSavedAndRestored) {
    // Bit 0 of the mask stands for page 0 and bit 1 for page 1, so mask 2 leaves page 0 alone. One
    // page takes half of the 16 EMS pages.
    for (uint16_t mask : {1, 2}) {
        int saved = mask == 1 ? 0 : 1;
        paint_pages();
        ASSERT_EQ(vram_save(mask), 1);
        EXPECT_EQ(ems().pages_used(), 8);
        wipe_pages();
        EXPECT_EQ(vram_restore(), 1);
        EXPECT_TRUE(page_as_painted(saved)) << "mask " << mask;
        EXPECT_EQ(screen().pages[1 - saved][0], 9) << "the other page is not touched, mask " << mask;
    }
}

struct SaveRefusal {
    std::string name;
    std::function<void(host::Ems&)> arrange;
    uint16_t mask;
};

TEST_F(Vram, ARefusedSaveHoldsNothingAndTheRestoreDoesNothing) {
    // Both pages need 16 EMS pages, so a total of 15 is one short. The copies counter is the
    // number of the next copy: adding 0 fails the first and adding 7 the last of eight, two pages
    // of four planes.
    const SaveRefusal refusals[] = {
        {"mask 0", [](host::Ems&) {}, 0},
        {"no driver", [](host::Ems& e) { e.present = false; }, 3},
        {"too few free pages", [](host::Ems& e) { e.pages_total = 15; }, 3},
        {"the first copy fails", [](host::Ems& e) { e.failing_copy = e.copies; }, 3},
        {"the last copy fails", [](host::Ems& e) { e.failing_copy = e.copies + 7; }, 3},
    };
    for (const SaveRefusal& refusal : refusals) {
        // Each case needs a new machine, or an absent driver would carry over into the next one.
        SetUp();
        refusal.arrange(ems());
        EXPECT_EQ(vram_save(refusal.mask), 0) << refusal.name;
        EXPECT_EQ(ems().pages_used(), 0) << refusal.name;
        wipe_pages();
        screen().draw_page = 1;
        EXPECT_EQ(vram_restore(), 0) << refusal.name;
        EXPECT_EQ(screen().pages[0][0], 9) << refusal.name;
        EXPECT_EQ(screen().draw_page, 1) << refusal.name;
    }
}

TEST_F(Vram, ASecondSaveWhileOneIsHeldIsRefusedAndKeepsTheFirst) {
    ASSERT_EQ(vram_save(3), 1);
    wipe_pages();
    EXPECT_EQ(vram_save(3), 0);
    EXPECT_EQ(ems().pages_used(), 16);
    EXPECT_EQ(vram_restore(), 1);
    EXPECT_TRUE(page_as_painted(0));
}

TEST_F(Vram, APlaneThatFailsToComeBackStaysClearAndTheRestGoesOn) {
    ASSERT_EQ(vram_save(3), 1);
    wipe_pages();
    ems().failing_copy = ems().copies + 2;  // page 0, plane 2
    EXPECT_EQ(vram_restore(), 0);
    for (int y = 0; y < host::screen_height; ++y) {
        for (int x = 0; x < host::screen_width; ++x) {
            // Plane 2 carries the bit worth 4, so pixel (1, 0), painted 7, comes back as 3.
            ASSERT_EQ(screen().pixel(0, x, y), screen_testing::painted(0, x, y) & ~4) << x << "," << y;
        }
    }
    EXPECT_TRUE(page_as_painted(1));
    EXPECT_EQ(ems().pages_used(), 0);
    EXPECT_EQ(screen().draw_page, 0);
}

}  // namespace
