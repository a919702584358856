#include "platform/host/termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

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
        if (EmergencyRestore restore = emergency_restore.load()) restore();
        _exit(128 + signal_number);
    }
    int expected = 0;
    requested_signal.compare_exchange_strong(expected, signal_number);
}

void on_crash(int signal_number) {
    if (EmergencyRestore restore = emergency_restore.load()) restore();
    // The handler was installed to run once: the default action kills the process with the
    // same signal, so the caller sees the crash for what it was.
    raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void termination_install() {
    // A crash may come from a stack overflow, so its handler gets a stack of its own.
    static char crash_stack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = crash_stack;
    stack.ss_size = sizeof crash_stack;
    sigaltstack(&stack, nullptr);

    for (int signal_number : {SIGTERM, SIGHUP}) install(signal_number, on_termination, SA_RESTART);
    for (int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL})
        install(signal_number, on_crash, SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
    // Output that cannot be written goes unnoticed; the run goes on.
    signal(SIGPIPE, SIG_IGN);
}

int termination_signal() { return requested_signal.load(); }

void termination_screen_taken(bool taken) { screen_taken = taken; }

void termination_set_emergency_restore(EmergencyRestore restore) { emergency_restore = restore; }

}  // namespace host
