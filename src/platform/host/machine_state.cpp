#include "platform/host/machine_state.h"

#include <memory>

#include "platform/host/clock.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/retrace.h"

namespace host {
namespace {
std::unique_ptr<Machine> current = std::make_unique<Machine>();
}  // namespace

Machine& machine() { return *current; }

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
}

}  // namespace host
