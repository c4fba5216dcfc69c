/*
 * Forks and executes a program, relays SIGINT and SIGTERM to it through a pid shared with the
 * signal handler, and turns its wait status into an exit code.
 */
#include "outside/demo/demo_program.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace outside {
namespace {

volatile std::sig_atomic_t childPid = 0;

void ForwardSignal(int signal) {
    if (childPid > 0) {
        ::kill(childPid, signal);
    }
}

} // namespace

int RunDemoProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        return 1;
    }
    if (pid == 0) {
        ::execv(program.c_str(), argv.data());
        std::perror(program.c_str());
        ::_exit(127);
    }
    childPid = pid;
    std::signal(SIGINT, ForwardSignal);
    std::signal(SIGTERM, ForwardSignal);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The handlers stay installed after the return; zero makes them ignore later signals instead
    // of signalling a reaped pid.
    childPid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace outside
