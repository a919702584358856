#include "control/settings.h"

uint16_t spiral_mode = 0;
int32_t star_count = 40;
int32_t point_count = 200;
uint16_t edge_odds = 500;
uint16_t vsync_wait = 5;
uint16_t show_vsync = 0;
uint16_t count_all_retraces = 0;
uint16_t no_vram_save = 0;
uint16_t timed_mode = 0;
uint16_t time_limit = 60;

void settings_reset() {
    spiral_mode = 0;
    star_count = 40;
    point_count = 200;
    edge_odds = 500;
    vsync_wait = 5;
    show_vsync = 0;
    count_all_retraces = 0;
    no_vram_save = 0;
    timed_mode = 0;
    time_limit = 60;
}
