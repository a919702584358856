#pragma once
#include <cstdint>

// The set of machine bits. The program reads four of them; the rest belong to the platform.
extern uint16_t machine_flags;

inline constexpr uint16_t machine_pc98 = 0x20;
inline constexpr uint16_t machine_pc_at = 0x10;
inline constexpr uint16_t machine_hires = 0x08;
inline constexpr uint16_t machine_english = 0x01;

// Fills machine_flags. Calling it again writes the same value.
uint16_t machine_identify();

inline bool machine_is_pc98() { return (machine_flags & machine_pc98) != 0; }
