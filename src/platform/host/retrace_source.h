#pragma once
#include <cstdint>

#include "platform/host/config.h"

namespace host {

// The display's vertical retraces. They begin on one grid of instants, one refresh period apart,
// whether or not anyone counts them: in real time on the steady clock, in virtual time on the
// simulated clock, which moves when a wait moves it on to the next retrace, or work takes its
// time (work_takes).

int64_t refresh_period_nanoseconds(MachineKind kind);

// How many retraces have begun since the grid's origin, wrapping at 2^32.
uint32_t retraces_begun();

// Returns when the next retrace begins. Real time sleeps until that instant,
// waking once, and returns early when the run is asked to end from outside; virtual time moves
// the simulated clock there.
void retrace_source_wait();

// Returns when the retrace that makes retraces_begun() reach `retrace` begins, at once if it
// has. For a caller that took the count earlier: sleeping `retraces` from later could sleep one
// too many, had a retrace begun in between.
void retrace_source_wait_until(uint32_t retrace);

// What retrace_source_wait() does, for a caller whose next steps cannot tell when they happen
// (drawing on a page out of sight): in real time the wait is owed instead of slept, and the next
// sleep pays it off in the same wake. Meanwhile the retraces count as if it had been slept, from
// the instant it would have ended: work after it that outlasts a refresh period sees the retraces
// it would have seen, and frames of such work follow each other as slowly as with the sleep. A
// second one owed pays off the first.
void retrace_source_wait_owed();

// Forgets a wait still owed, for a machine made anew.
void retrace_source_reset();

}  // namespace host
