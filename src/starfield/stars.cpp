#include "starfield/star.h"

#include "control/settings.h"
#include "platform/random.h"
#include "starfield/screen_area.h"
#include "starfield/sine_table.h"
#include "starfield/star_draw.h"

Star* stars = nullptr;

namespace {

// The first birth may give no turn at all in every spiral mode; in modes 1 and 2 every later
// birth turns, so a star seeded straight starts to spiral once it has been reborn.
int8_t turn_at_seeding() {
    switch (spiral_mode) {
        case 1: return static_cast<int8_t>(random_below(5));
        case 2: return static_cast<int8_t>(-random_below(5));
        case 3: return static_cast<int8_t>(random_below(11) - 5);
        default: return 0;
    }
}

int8_t turn_at_rebirth() {
    switch (spiral_mode) {
        case 1: return static_cast<int8_t>(random_below(5) + 1);
        case 2: return static_cast<int8_t>(-random_below(5) - 1);
        case 3: return static_cast<int8_t>(random_below(11) - 5);
        default: return 0;
    }
}

// A bigger star turns faster, the way it already turns; one that flies straight stays straight.
void turn_faster(Star& star) {
    int q = random_below(star.size / 4);
    // One or the other, as the turn was: a sum carried past the 8-bit range keeps its low bits,
    // and is not then taken for a turn of the other sign and undone.
    if (star.turn > 0) {
        star.turn = static_cast<int8_t>(star.turn + q);
    } else if (star.turn < 0) {
        star.turn = static_cast<int8_t>(star.turn - q);
    }
}

void star_reborn(Star& star) {
    star.speed = static_cast<int8_t>(random_below(3) + 1);
    star.turn = turn_at_rebirth();
    star.radius = static_cast<int16_t>(random_below(30));
    star.angle = static_cast<int16_t>(random_below(360));
    star.size = 1;
}

}  // namespace

void stars_seed() {
    for (int32_t i = 0; i < star_count; ++i) {
        Star& star = stars[i];
        star.speed = static_cast<int8_t>(random_below(3) + 1);
        star.turn = turn_at_seeding();
        star.radius = static_cast<int16_t>(random_below(200));
        star.angle = static_cast<int16_t>(random_below(360));
        // Stars seeded further out start larger, as if they had been flying for a while.
        star.size = static_cast<uint8_t>(star.radius / 8 + 1);
        star.color = static_cast<uint8_t>(i % 15 + 1);
        star.spin = 0;
        star.spin_speed = static_cast<int16_t>(random_below(73) - 36);
    }
}

void stars_step() {
    for (int32_t i = 0; i < star_count; ++i) {
        Star& star = stars[i];
        star.size = static_cast<uint8_t>(star.size + random_below(3));
        star.speed = static_cast<int8_t>(star.speed + random_below(star.size / 3));
        if (spiral_mode != 0) turn_faster(star);
        star.radius = static_cast<int16_t>(star.radius + star.speed);
        star.angle = static_cast<int16_t>((star.angle + star.turn + 360) % 360);
        star.spin = static_cast<int16_t>((star.spin + star.spin_speed + 360) % 360);

        int x = centre_x + polar_dx(star.radius, star.angle);
        int y = centre_y + polar_dy(star.radius, star.angle);
        // The star is drawn where it left the screen, already small again: only the part of it
        // that reaches into the clip shows, and it appears at its new place from the next frame.
        if (!on_screen(x, y)) star_reborn(star);
        star_draw(static_cast<int16_t>(x), static_cast<int16_t>(y), star.size, static_cast<uint16_t>(star.spin),
                  star.color);
    }
}
