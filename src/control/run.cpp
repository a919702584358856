/*
 * Drives one run in a fixed order: machine check, random seed, options, star and point arrays,
 * display, frame loop. Options are read before the arrays because they may change the counts that
 * size them. Every early return comes before display_start, so display_end needs no call on those
 * paths.
 */
#include "control/run.h"

#include "control/messages.h"
#include "control/options.h"
#include "control/settings.h"
#include "frame/frame_loop.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "screen/display.h"
#include "starfield/point.h"
#include "starfield/star.h"

namespace {

// Allocates one star array; on failure stores the memory message and writes it.
template <typename Record>
bool allocate(Record*& array, int32_t count) {
    uint32_t bytes = static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(Record));
    array = static_cast<Record*>(heap_alloc(bytes));
    if (array) return true;
    store_error_text(memory_message_en, memory_message_ja);
    print_error_text();
    return false;
}

}  // namespace

int run_nimbrel(int argc, const char* const* argv) {
    machine_identify();
    if (machine_is_pc98() && (machine_flags & machine_hires)) {
        console_write(hires_message_ja);
        return -1;
    }
    if (!machine_is_pc98() && !(machine_flags & machine_pc_at)) {
        console_write(machine_message_ja);
        console_write(machine_message_en);
        return -1;
    }

    break_ignore();
    // Only the low 16 bits of the clock are kept, so a start 65536 seconds later gets the same
    // seed.
    rand15_seed(static_cast<uint32_t>(clock_seconds()) & 0xFFFFu);

    options_set_arguments(argc, argv);
    // Stopping here exits with 0, whereas a machine or memory failure returns -1, seen outside as
    // 255.
    if (read_options() == -1) {
        print_error_text();
        return 0;
    }

    // Each array is seeded as soon as it exists, so the draws come stars first, then points.
    if (star_count != 0) {
        if (!allocate(stars, star_count)) return -1;
        stars_seed();
    }
    if (point_count != 0) {
        if (!allocate(points, point_count)) return -1;
        points_seed();
    }

    display_start();
    uint16_t result = frame_loop();
    display_end();

    // Backspace or the time limit gives 1, which skips the banner and becomes the exit status.
    if (result == 0) console_write(banner_text);
    return result;
}
