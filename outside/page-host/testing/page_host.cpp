/*
 * Runs the page host as a child process and hands back its standard output and exit status.
 * CopyPageHost puts the program into a folder of the caller's choosing, and the path it returns
 * can be given to CallThroughPageHost as the host. A call blocks until the child's output is
 * closed and the child has ended.
 */
#include "outside/page-host/testing/page_host.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace outside::test_support {

std::string CopyPageHost(const std::string& folder) {
    const std::string copy = folder + "/valto-callobj";
    std::filesystem::copy_file(VALTO_PAGE_HOST, copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}

HostCall CallThroughPageHost(const std::string& host, const std::string& progId,
                             const std::string& method, const std::vector<std::string>& arguments) {
    const std::string program = host.empty() ? std::string(VALTO_PAGE_HOST) : host;
    std::vector<std::string> args = {program, progId, method};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Holds -1 from the start, so the early returns below report a failure.
    HostCall call;
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 makes on
    // standard output stays open there.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return call;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return call;
    }
    // Reading ends once no write end is open, hence the parent's close above. It comes before
    // waitpid because a child with more output than the pipe holds would otherwise never finish.
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) {
        call.output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        call.exitCode = WEXITSTATUS(status);
    }
    return call;
}

} // namespace outside::test_support
