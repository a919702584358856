#include "platform/host/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define NIMBREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBREL_SANITIZED 1
#endif
#endif
#ifdef NIMBREL_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace host {
namespace {

std::atomic<int> requested_signal{0};
std::atomic<bool> screen_taken{false};
std::atomic<EmergencyRestore> emergency_restore{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<EmergencyRestore>::is_always_lock_free,
              "the flags are read and written from signal handlers");

void on_termination(int signal_number) {
    if (!screen_taken.load()) {
        // Nothing to give back but what a front end may hold outside that time: a terminal's modes.
        termination_emergency_restore();
        _exit(128 + signal_number);
    }
    termination_request(signal_number);
}

void on_crash(int signal_number) {
    termination_emergency_restore();
    // The handler was installed to run once: the default action kills the process with the
    // same signal, so the caller sees the crash for what it was.
    raise(signal_number);
}

// Every signal whose own action ends the process without the mark of a crash, and those a user
// sends to quit or a limit sends to end a run; none of them is the program's own business.
constexpr int ending_signals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,  SIGSTKFLT};

void install(int signal_number, void (*handler)(int), int flags, const sigset_t* held = nullptr) {
    struct sigaction action{};
    action.sa_handler = handler;
    if (held) {
        action.sa_mask = *held;
    } else {
        sigemptyset(&action.sa_mask);
    }
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

// Ending signals that come together (a shell going away sends a stopped job a hang-up, a
// terminate and a continue) are taken one at a time, the first first: the kernel sets up each
// one's handler over the one before, so that without this the last would run first and name the
// end.
sigset_t ending_signals_held() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : ending_signals) sigaddset(&held, signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) sigaddset(&held, signal_number);
    return held;
}
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGSYS, SIGTRAP};

}  // namespace

void termination_install() {
    // A crash may come from a stack overflow, so its handler gets a stack of its own.
    static char crash_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    sigaltstack(&stack, nullptr);

    // Not restarted: a write that a stalled terminal holds up is cut short by the signal, and the
    // run ends (see write_all). A hang-up that nohup has the run ignore stays ignored.
    const sigset_t held = ending_signals_held();
    for (int signal_number : ending_signals) {
        struct sigaction inherited{};
        sigaction(signal_number, nullptr, &inherited);
        if (signal_number == SIGHUP && inherited.sa_handler == SIG_IGN) continue;
        install(signal_number, on_termination, 0, &held);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        install(signal_number, on_termination, 0, &held);
    for (int signal_number : crash_signals) install(signal_number, on_crash, SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
#ifdef NIMBREL_SANITIZED
    // A sanitizer's report ends the process its own way: the display comes back all the same, and
    // the report with it.
    __sanitizer_set_death_callback(&termination_emergency_restore);
#endif
    // Output that cannot be written goes unnoticed; the run goes on. A file that would grow past
    // its limit is not written, and the writer learns why.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

int termination_signal() { return requested_signal.load(); }

void termination_request(int signal_number) {
    int expected = 0;
    requested_signal.compare_exchange_strong(expected, signal_number);
}

void termination_screen_taken(bool taken) { screen_taken = taken; }

void termination_set_emergency_restore(EmergencyRestore restore) { emergency_restore = restore; }

void termination_emergency_restore() {
    if (EmergencyRestore restore = emergency_restore.load()) restore();
}

}  // namespace host
