#pragma once
#include <cstdint>

namespace frontend {

// A key as the DOS keyboard buffer holds it: a character code 1..255, or (code 0) an extended
// key given by its PC/AT scan code. Both 0: no key.
struct DosKey {
    uint8_t code = 0;
    uint8_t scan = 0;
    bool operator==(const DosKey&) const = default;
    explicit operator bool() const { return code != 0 || scan != 0; }
};

inline constexpr DosKey dos_character(uint8_t code) { return {code, 0}; }
inline constexpr DosKey dos_extended(uint8_t scan) { return {0, scan}; }

inline constexpr uint8_t dos_backspace = 8;
inline constexpr uint8_t dos_tab = 9;
inline constexpr uint8_t dos_enter = 13;
inline constexpr uint8_t dos_escape = 27;

// The keys that have no character of their own.
enum class NamedKey {
    up, down, left, right, home, end, page_up, page_down, insert, del, back_tab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

// The PC/AT keyboard BIOS's second byte for each of them.
DosKey dos_named(NamedKey key);
// F1 + n for n = 0..11.
NamedKey function_key(int n);

// Into the simulated keyboard buffer: one byte, or 0 then the scan code.
void dos_key_push(DosKey key);

}  // namespace frontend
