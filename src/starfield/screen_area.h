#pragma once

// The whole screen, whatever clip the drawing uses: a star whose centre leaves it is born again.
inline constexpr int right_edge = 639;
inline constexpr int bottom_edge = 399;
inline constexpr int centre_x = 319;
inline constexpr int centre_y = 199;

inline bool on_screen(int x, int y) { return x >= 0 && x <= right_edge && y >= 0 && y <= bottom_edge; }
