/*
 * Gives star field tests a fresh identified machine, points the program's global tables at the
 * test's own records and reads the lit pixels of the draw page. The random generator is rebuilt
 * here as a pure function of its state, so a test can step it, run it backwards or search for a
 * state with the draws it wants.
 */
#include "starfield/field.h"

#include "control/settings.h"
#include "platform/host/machine_state.h"
#include "platform/machine.h"
#include "support/fresh.h"

namespace field_testing {

namespace {
constexpr uint32_t multiplier = 22695477u;

uint32_t inverse(uint32_t a) {  // of an odd number, modulo 2^32 (Newton's iteration)
    uint32_t x = a;
    // An odd number is its own inverse modulo 8, and each round doubles the correct low bits: 3,
    // 6, 12, 24, 48, past the 32 needed.
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}
}  // namespace

void fresh(host::MachineKind kind) {
    testing_support::fresh_machine(testing_support::config_for(kind));
    machine_identify();
}

void use_points(std::vector<Point>& records) {
    // Only the address is kept, so records must outlive its use and be passed again after it
    // grows.
    points = records.data();
    point_count = static_cast<int32_t>(records.size());
}

void use_stars(std::vector<Star>& records) {
    stars = records.data();
    star_count = static_cast<int32_t>(records.size());
}

uint32_t next_state(uint32_t state) { return state * multiplier + 1u; }

uint16_t value_after(uint32_t state) { return static_cast<uint16_t>((next_state(state) >> 16) & 0x7FFF); }

// Picks the state whose successor is value << 16, so value_after gives value back up to 0x7FFF;
// bit 15 would be masked off.
uint32_t state_before(uint16_t value) { return ((static_cast<uint32_t>(value) << 16) - 1u) * inverse(multiplier); }

int draws_between(uint32_t from, uint32_t to, int limit) {
    for (int n = 0; n <= limit; ++n, from = next_state(from))
        if (from == to) return n;
    return -1;
}

uint32_t find_state(int count, const std::function<bool(const std::vector<uint16_t>&)>& wanted) {
    std::vector<uint16_t> values(count);
    // The search has no bound: if no state satisfies wanted, it never returns.
    for (uint32_t start = 0;; ++start) {
        uint32_t s = start;
        for (uint16_t& value : values) {
            value = value_after(s);
            s = next_state(s);
        }
        if (wanted(values)) return start;
    }
}

std::set<std::pair<int, int>> lit_pixels() {
    const host::Screen& screen = host::machine().screen;
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < host::screen_height; ++y)
        for (int x = 0; x < host::screen_width; ++x)
            if (screen.pixel(screen.draw_page, x, y) != 0) lit.insert({x, y});
    return lit;
}

uint8_t pixel(int x, int y) {
    const host::Screen& screen = host::machine().screen;
    return screen.pixel(screen.draw_page, x, y);
}

}  // namespace field_testing
