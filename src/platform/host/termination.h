#pragma once

namespace host {

// How the host ends a run from outside (a screensaver daemon's SIGTERM, a closed terminal's
// SIGHUP, and every other signal whose own action would end the process without a crash): the
// run winds down as if a key had been pressed, gives the screen back, writes nothing more, and
// the process exits with 128 + the signal number. A crash puts the host's display back before the
// process dies of it. Ctrl-C stays the program's own business. A file grown past its limit fails
// to be written instead of killing the process, so that whatever writes it can say so.
void termination_install();

// The signal that asked the run to end, or 0.
int termination_signal();

// Ends the run as `signal_number` from outside would, for what the host finds out by itself (the
// terminal has hung up without a SIGHUP). The first request wins, from outside or from here.
void termination_request(int signal_number);

// Whether the screen is taken over right now; outside that time a termination signal ends the
// process at once, since there is nothing to give back.
void termination_screen_taken(bool taken);

// A routine that puts the host's display back using only async-signal-safe calls; run before
// the process dies of a crash or of a termination signal outside the time the screen is taken, and
// before it stops (see job_control.h). One at a time; nullptr removes it.
using EmergencyRestore = void (*)();
void termination_set_emergency_restore(EmergencyRestore restore);
// Runs the routine in place, if there is one. Async-signal-safe.
void termination_emergency_restore();

}  // namespace host
