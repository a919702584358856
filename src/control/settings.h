#pragma once
#include <cstdint>

// The settings that steer the run. Written only while the options are read.
extern uint16_t spiral_mode;
extern int32_t star_count;
extern int32_t point_count;
extern uint16_t edge_odds;
extern uint16_t vsync_wait;
extern uint16_t show_vsync;
extern uint16_t count_all_retraces;
extern uint16_t no_vram_save;
extern uint16_t timed_mode;
extern uint16_t time_limit;

// Back to the values a fresh process starts with.
void settings_reset();
