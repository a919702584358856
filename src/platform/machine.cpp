/*
 * Turns the host's configuration into the bits that machine_is_pc98 tests, so machine_identify has
 * to run first: until then machine_flags is 0 and the answer is no.
 */
#include "platform/machine.h"

#include "platform/host/machine_state.h"

uint16_t machine_flags = 0;

uint16_t machine_identify() {
    const host::Config& config = host::machine().config;
    uint16_t flags = 0;
    switch (config.machine) {
        case host::MachineKind::pc_at: flags = machine_pc_at; break;
        case host::MachineKind::pc98:
        case host::MachineKind::pc98_31k: flags = machine_pc98; break;
        // Both bits, 0x28 together, so machine_is_pc98 holds here too.
        case host::MachineKind::pc98_hires: flags = machine_pc98 | machine_hires; break;
        case host::MachineKind::unsupported: flags = 0; break;
    }
    // The host shows Japanese text exactly when its locale asks for it.
    if (!config.japanese) flags |= machine_english;
    machine_flags = flags;
    return flags;
}
