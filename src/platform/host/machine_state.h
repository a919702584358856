#pragma once
#include "platform/host/config.h"
#include "platform/host/dos_memory.h"
#include "platform/host/ems.h"
#include "platform/host/heap.h"
#include "platform/host/input.h"
#include "platform/host/screen.h"
#include "platform/host/text.h"

namespace host {

// The whole simulated machine of one kind, as the platform operations see it.
struct Machine {
    Config config;
    Screen screen;
    TextScreen text;
    Ems ems;
    DosMemory dos;
    Keyboard keyboard;
    Mouse mouse;
    Heap heap;
};

Machine& machine();

// Power-on state for a configuration: stops background counting, clears every device.
void machine_reset(const Config& config);

}  // namespace host
