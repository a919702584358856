#pragma once
#include <cstdint>

namespace host {

inline constexpr int ems_page_bytes = 16 * 1024;

// The simulated EMS driver: a pool of 16 KB pages.
struct Ems {
    bool present = true;
    int pages_total = 256;
    int pages_used = 0;
};

}  // namespace host
