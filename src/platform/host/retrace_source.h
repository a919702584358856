#pragma once
#include <cstdint>

#include "platform/host/config.h"

namespace host {

// The display's vertical retraces. In real time they fall at fixed instants, one refresh period
// apart, whether or not anyone counts them; in virtual time one happens whenever a wait asks for
// it, moving the simulated clock on by one period.

int64_t refresh_period_nanoseconds(MachineKind kind);

// Called once at the start of every retrace while armed: the counting "interrupt". In real time
// it runs on a thread of its own, so it may touch only atomics.
using RetraceHandler = void (*)();
void retrace_source_arm(RetraceHandler handler);
// Stops the calls; in real time the counting thread has ended when this returns.
void retrace_source_disarm();

// Blocks until the next retrace begins; when armed, its handler has run by then.
void retrace_source_wait();

}  // namespace host
