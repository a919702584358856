#pragma once
#include <cstdint>

// The tracked pointer position: written by the PC/AT driver's event handler or by mouse_read.
extern int16_t mouse_x;
extern int16_t mouse_y;

inline constexpr uint16_t mouse_left_down = 0x01;
inline constexpr uint16_t mouse_right_down = 0x02;
inline constexpr uint16_t mouse_moved = 0x04;
inline constexpr uint16_t mouse_idle = 0x08;
inline constexpr uint16_t mouse_left_pressed = 0x10;
inline constexpr uint16_t mouse_left_released = 0x20;
inline constexpr uint16_t mouse_right_pressed = 0x40;
inline constexpr uint16_t mouse_right_released = 0x80;

void mouse_open();
void mouse_close();
// PC-98: polls the bus mouse, moves mouse_x/mouse_y, returns the bits above.
uint16_t mouse_read();
