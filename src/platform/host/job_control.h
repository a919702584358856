#pragma once
#include <signal.h>

namespace host {

// A stop from outside (SIGTSTP from a shell or `kill`; SIGTTIN or SIGTTOU for a run that touches
// its terminal from the background) first puts the host's display back with the emergency
// restore, so that the shell finds its terminal as it left it, and then stops the process the
// way the signal itself would have. The display is taken over again by its own front end, on the
// program's thread, once it learns that the process has been continued.
void job_control_install();

// True once after each time the process has been continued (SIGCONT), whether it stopped
// through the handler above or was stopped with SIGSTOP, which nothing can catch.
bool job_control_continued();

// While one of these lives, a stop from outside waits: what the front end writes to its display
// is never cut in two, with the second half landing on the shell's screen after the continue.
class StopsHeld {
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t before_;
};

}  // namespace host
