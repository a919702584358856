/*
 * Starts a program with fork and exec, sending both output streams to one temporary file that can
 * be read while it runs. Waiting, signalling and destruction all go through running(), which polls
 * without blocking and stores the exit status once the child is reaped. run_command wraps that
 * life cycle in a single call.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testing_support {
namespace {

std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        // The name keeps its '=', so "PATH=" cannot match "PATHEXT=x". A change of just "PATH="
        // equals the name, so the old entry goes and none is added.
        std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        if (change.size() > name.size()) env.push_back(change);
    }
    return env;
}

// The result borrows the strings' buffers, so the vector must outlive it unchanged; the closing
// null ends the list for exec.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

bool tool_available(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    char name[] = "/tmp/nimbrel-child-XXXXXX";
    int out = ::mkstemp(name);
    output_path_ = name;
    std::vector<std::string> env = merged_environment(environment);
    std::vector<std::string> args = argv;
    std::vector<char*> envp = pointers(env);
    std::vector<char*> argp = pointers(args);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execvpe(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
}

Child::~Child() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        // Waiting after the kill reaps the child, so no zombie is left.
        wait(std::chrono::seconds(5));
    }
    ::unlink(output_path_.c_str());
}

std::optional<int> Child::wait(std::chrono::milliseconds timeout) {
    eventually([&] { return !running(); }, timeout);
    return status_;
}

bool Child::running() {
    // A reaped pid must not be waited on again, and waitpid with -1 would collect some other
    // child.
    if (status_ || pid_ <= 0) return false;
    int wstatus = 0;
    if (::waitpid(pid_, &wstatus, WNOHANG) != pid_) return true;
    // Death by SIGKILL (9) gives 137.
    status_ = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return false;
}

void Child::signal(int number) {
    if (running()) ::kill(pid_, number);
}

std::string Child::output() const {
    std::ifstream in(output_path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult run_command(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          std::chrono::milliseconds timeout) {
    Child child(argv, environment);
    CommandResult result;
    std::optional<int> status = child.wait(timeout);
    // On a timeout the status is -1 and the output partial; the destructor then kills the child
    // and deletes the file.
    result.status = status.value_or(-1);
    result.output = child.output();
    return result;
}

}  // namespace testing_support
