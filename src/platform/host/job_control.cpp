#include "platform/host/job_control.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

#include "platform/host/termination.h"

namespace host {
namespace {

std::atomic<bool> continued{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from signal handlers");

constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

sigset_t stop_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : stop_signals) sigaddset(&set, signal_number);
    return set;
}

void on_stop(int signal_number) {
    const int saved_errno = errno;
    // The three stops are held off while this runs (the handler's mask): a terminal given back
    // from the background then takes the bytes and the modes instead of stopping the process
    // halfway through.
    termination_emergency_restore();

    // Stop as the signal itself would have: with its own action, let through just for this.
    struct sigaction own{}, stop{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signal_number, &stop, &own);
    sigset_t just_this, before;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    raise(signal_number);
    pthread_sigmask(SIG_UNBLOCK, &just_this, &before);
    // Here the process has stopped and been continued (or, in a process group that no shell
    // looks after, the kernel has let the stop go by, and nothing stopped).
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(signal_number, &own, nullptr);
    continued = true;
    errno = saved_errno;
}

void on_continue(int) { continued = true; }

}  // namespace

void job_control_install() {
    struct sigaction action{};
    action.sa_handler = on_stop;
    action.sa_mask = stop_set();
    action.sa_flags = SA_RESTART;
    for (int signal_number : stop_signals) sigaction(signal_number, &action, nullptr);

    struct sigaction resume{};
    resume.sa_handler = on_continue;
    sigemptyset(&resume.sa_mask);
    resume.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &resume, nullptr);
}

bool job_control_continued() { return continued.exchange(false); }

StopsHeld::StopsHeld() {
    const sigset_t stops = stop_set();
    pthread_sigmask(SIG_BLOCK, &stops, &before_);
}

StopsHeld::~StopsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace host
