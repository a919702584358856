/*
 * Defines the globals that steer a run, read by the start-up code, the frame loop and the stop
 * check. Each initialiser shares its constant with settings_reset, so changing a default takes one
 * edit, while a new setting needs a constant, a definition and a reset line.
 */
#include "control/settings.h"

// The values every run starts from; settings_reset puts the same ones back.
namespace {
constexpr uint16_t default_spiral_mode = 0;
constexpr int32_t default_star_count = 40;
// A count of 0 skips that array's allocation, seeding and drawing.
constexpr int32_t default_point_count = 200;
constexpr uint16_t default_edge_odds = 500;
constexpr uint16_t default_vsync_wait = 5;
constexpr uint16_t default_show_vsync = 0;
constexpr uint16_t default_count_all_retraces = 0;
constexpr uint16_t default_no_vram_save = 0;
constexpr uint16_t default_timed_mode = 0;
// In seconds, and ignored while timed_mode is 0.
constexpr uint16_t default_time_limit = 60;
}  // namespace

uint16_t spiral_mode = default_spiral_mode;
int32_t star_count = default_star_count;
int32_t point_count = default_point_count;
uint16_t edge_odds = default_edge_odds;
uint16_t vsync_wait = default_vsync_wait;
uint16_t show_vsync = default_show_vsync;
uint16_t count_all_retraces = default_count_all_retraces;
uint16_t no_vram_save = default_no_vram_save;
uint16_t timed_mode = default_timed_mode;
uint16_t time_limit = default_time_limit;

void settings_reset() {
    spiral_mode = default_spiral_mode;
    star_count = default_star_count;
    point_count = default_point_count;
    edge_odds = default_edge_odds;
    vsync_wait = default_vsync_wait;
    show_vsync = default_show_vsync;
    count_all_retraces = default_count_all_retraces;
    no_vram_save = default_no_vram_save;
    timed_mode = default_timed_mode;
    time_limit = default_time_limit;
}
