#include "platform/host/machine_state.h"

#include <memory>

#include "platform/host/clock.h"
#include "platform/host/retrace_source.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/retrace.h"

namespace host {
namespace {
// Made on first use rather than before main: memory that is short already then is met where the
// program can still end as not enough memory, not in the start-up, where it could only abort.
std::unique_ptr<Machine> current;
}  // namespace

Machine& machine() {
    if (!current) current = std::make_unique<Machine>();
    return *current;
}

void machine_reset(const Config& config) {
    retrace_stop();
    current = std::make_unique<Machine>();
    current->config = config;
    current->screen.palette_bits = is_pc98(config.machine) ? 4 : 6;
    current->screen.shown_by_display_switch = is_pc98(config.machine);
    machine_flags = 0;
    retrace_count = 0;
    retrace_thin_step = 0;
    mouse_x = 0;
    mouse_y = 0;
    virtual_clock_advance(-virtual_clock_nanoseconds());
    retrace_source_reset();
}

}  // namespace host
