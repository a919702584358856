#include "starfield/point.h"

#include "control/settings.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "starfield/screen_area.h"
#include "starfield/star_color.h"

Point* points = nullptr;

namespace {

// Never (0, 0): a star must move, or it would sit on the screen for the whole run.
void velocity_draw(Point& point) {
    point.dx = 0;
    point.dy = 0;
    while (point.dx == 0 && point.dy == 0) {
        point.dx = static_cast<int8_t>(random_below(21) - 10);
        point.dy = static_cast<int8_t>(random_below(21) - 10);
    }
}

void reborn_near_centre(Point& point) {
    point.x = static_cast<int16_t>(299 + random_below(41));
    point.y = static_cast<int16_t>(179 + random_below(41));
    point.shape = 0;
    velocity_draw(point);
}

// Now and then a star comes in from an edge instead, heading for the centre, drawn as a plus.
void enter_from_edge(Point& point) {
    const int h = random_below(2);
    if (h == 0) {  // the top or the bottom edge
        point.x = static_cast<int16_t>(random_below(639));  // 0..638
        point.y = static_cast<int16_t>(random_below(2) == 1 ? bottom_edge : 0);
    } else {  // the left or the right edge
        point.x = static_cast<int16_t>(random_below(2) == 1 ? right_edge : 0);
        point.y = static_cast<int16_t>(random_below(399));  // 0..398
    }
    point.shape = 2;
    point.dx = static_cast<int8_t>((centre_x - point.x) / 20);
    point.dy = static_cast<int8_t>((centre_y - point.y) / 20);
}

void point_reborn(Point& point) {
    const int e = random_below(edge_odds);
    if (e != 0) {
        reborn_near_centre(point);
    } else {
        enter_from_edge(point);
    }
}

void point_draw(const Point& point) {
    star_color_begin(point.color);
    gfx_plot(point.x, point.y);
    if (point.shape != 0) {
        gfx_plot(static_cast<int16_t>(point.x - 1), point.y);
        gfx_plot(static_cast<int16_t>(point.x + 1), point.y);
        gfx_plot(point.x, static_cast<int16_t>(point.y - 1));
        gfx_plot(point.x, static_cast<int16_t>(point.y + 1));
    }
    star_color_end();
}

}  // namespace

void points_seed() {
    for (int32_t j = 0; j < point_count; ++j) {
        Point& point = points[j];
        velocity_draw(point);
        // Two independent multiples, so a star starts off the line along which it moves away.
        point.x = static_cast<int16_t>(centre_x + (random_below(32) + 1) * point.dx);
        point.y = static_cast<int16_t>(centre_y + (random_below(20) + 1) * point.dy);
        point.shape = 0;
        point.color = static_cast<uint8_t>(j % 15 + 1);
    }
}

void points_step() {
    for (int32_t j = 0; j < point_count; ++j) {
        Point& point = points[j];
        point.x = static_cast<int16_t>(point.x + point.dx);
        point.y = static_cast<int16_t>(point.y + point.dy);
        if (!on_screen(point.x, point.y)) point_reborn(point);
        point_draw(point);
    }
}
