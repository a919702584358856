#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/host/config.h"
#include "starfield/point.h"
#include "starfield/star.h"

namespace field_testing {

// A fresh machine of this kind with its machine bits filled, settings at their defaults.
void fresh(host::MachineKind kind = host::MachineKind::pc_at);

// The star arrays, held by the test, with the counts set to match.
void use_points(std::vector<Point>& records);
void use_stars(std::vector<Star>& records);

// The random source, stepped on its own beside the program's.
uint32_t next_state(uint32_t state);
uint16_t value_after(uint32_t state);  // what rand15() returns from this state
uint32_t state_before(uint16_t value);  // a state from which rand15() returns `value` next
// The number of rand15 calls that lead from one state to the other; -1 if more than `limit`.
int draws_between(uint32_t from, uint32_t to, int limit = 10'000'000);
// The first state from 0 up whose next `count` values satisfy `wanted`.
uint32_t find_state(int count, const std::function<bool(const std::vector<uint16_t>&)>& wanted);

// The pixels of the drawing page that are not 0, as (x, y).
std::set<std::pair<int, int>> lit_pixels();
uint8_t pixel(int x, int y);

}  // namespace field_testing
