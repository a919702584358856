/*
 * Launches the built program as a child process and gathers its output, exit status and wall time.
 * The environment and argument arrays are built before the fork, leaving the child to rewire its
 * descriptors and call execve. The parent feeds the input, drains both output pipes and then reaps
 * the child.
 */
#include "support/binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace testing_support {
namespace {

// A read of 0 bytes, meaning that no write end is left open, or an error clears `open`, which is
// what lets the caller's loop finish.
void read_available(int fd, std::string& into, bool& open) {
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    else open = false;
}

}  // namespace

BinaryRun run_binary(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, const std::string& input) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        // Start from a predictable host: no inherited choices of the developer's shell.
        if (std::strncmp(*e, "NIMBREL_", 8) == 0 || std::strncmp(*e, "LANG=", 5) == 0 ||
            std::strncmp(*e, "LC_ALL=", 7) == 0 || std::strncmp(*e, "LC_MESSAGES=", 12) == 0)
            continue;
        env_strings.emplace_back(*e);
    }
    bool display_chosen = false;
    for (const std::string& e : environment) {
        env_strings.push_back(e);
        display_chosen = display_chosen || e.rfind("NIMBREL_DISPLAY=", 0) == 0;
    }
    // The prefix test above dropped any inherited NIMBREL_DISPLAY, so only the caller's own entry
    // suppresses this default.
    if (!display_chosen) env_strings.emplace_back("NIMBREL_DISPLAY=none");

    // The pointers aim into env_strings, so it must not grow after this; args is likewise complete
    // before argv is filled.
    std::vector<char*> envp;
    for (std::string& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{NIMBREL_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (::pipe(in_pipe) || ::pipe(out_pipe) || ::pipe(err_pipe)) return {};
    auto started = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err_pipe[1], 2);
        // If the child kept its copy of the input pipe's write end, its standard input would never
        // reach end of file.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            ::close(fd);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (!input.empty()) {
        ssize_t ignored = ::write(in_pipe[1], input.data(), input.size());
        (void)ignored;
    }
    ::close(in_pipe[1]);

    BinaryRun run;
    bool out_open = true, err_open = true;
    // Both pipes are polled together because a child blocked on a full one would never close the
    // other.
    while (out_open || err_open) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) break;
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP))) read_available(out_pipe[0], run.out, out_open);
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP))) read_available(err_pipe[0], run.err, err_open);
    }
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Death by signal 9 gives 137; 127 is also what the child returns when execve fails.
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

}  // namespace testing_support
