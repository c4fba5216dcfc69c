/*
 * Runs a test body as the user nobody when the test program is root, and directly otherwise. For
 * root, the parent gives a temporary folder to nobody and forks. The child gives up its rights,
 * collects its gtest results instead of reporting them, and writes them to a pipe as records with
 * their sizes in front. The parent reads the pipe to its end, waits for the child and reports the
 * records as its own. A last record of kind E tells a child that got through from one that stopped
 * halfway.
 */
#include "platform/testing/unprivileged.h"

#include "platform/testing/temp_dir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <sstream>
#include <vector>

namespace platform::test_support {
namespace {

// One gtest result of the child, as it travels through the pipe:
// "<kind> <line> <file size> <message size>\n<file><message>".
struct ChildResult {
    char kind = 'N'; // F fatal, N non-fatal, S skip
    int line = -1;
    std::string file;
    std::string message;
};

// write may take only part of the data, so the loop goes on with the rest. An error ends it
// silently; the parent notices by the end record it never gets.
void writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n <= 0)
            return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void sendResult(int fd, const ChildResult& r) {
    std::ostringstream out;
    out << r.kind << ' ' << r.line << ' ' << r.file.size() << ' ' << r.message.size() << '\n'
        << r.file << r.message;
    writeAll(fd, out.str());
}

// Keeps the whole records and stops at the first one cut short, so what a dying child managed to
// send is still reported. finished becomes true only by a record of kind E, which is not itself a
// result.
std::vector<ChildResult> parseResults(const std::string& data, bool& finished) {
    std::vector<ChildResult> results;
    std::size_t at = 0;
    finished = false;
    while (at < data.size()) {
        const std::size_t eol = data.find('\n', at);
        if (eol == std::string::npos)
            break;
        std::istringstream head(data.substr(at, eol - at));
        ChildResult r;
        std::size_t fileSize = 0;
        std::size_t messageSize = 0;
        // eol + 1 is at most data.size(), so the subtraction cannot wrap below zero.
        if (!(head >> r.kind >> r.line >> fileSize >> messageSize) ||
            data.size() - (eol + 1) < fileSize + messageSize)
            break;
        r.file = data.substr(eol + 1, fileSize);
        r.message = data.substr(eol + 1 + fileSize, messageSize);
        at = eol + 1 + fileSize + messageSize;
        if (r.kind == 'E')
            finished = true;
        else
            results.push_back(std::move(r));
    }
    return results;
}

// Must not return: the child is a copy of the test program and would go on with the parent's
// tests. _exit also leaves out the exit handlers and static destructors copied from the parent.
[[noreturn]] void runChild(int fd, uid_t uid, gid_t gid, const std::string& home,
                           const std::function<void(const std::string&)>& body) {
    // The empty file makes the parent report the message without a place. The end record and exit
    // status 0 keep it from adding a second failure about an abnormal end.
    auto fail = [fd](const std::string& message) {
        sendResult(fd, {'F', -1, "", message});
        sendResult(fd, {'E', 0, "", ""});
        ::_exit(0);
    };
    // The user goes last, since without root's rights the groups could no longer be changed. Real,
    // effective and saved ids are all set, which leaves no way back to root.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0 || ::geteuid() == 0)
        fail("cannot drop to the user nobody");
    for (const char* sub : {"work", "tmp", "run", "registry", "data"}) {
        if (::mkdir((home + "/" + sub).c_str(), 0700) != 0)
            fail("the user nobody cannot write in " + home +
                 " (TMPDIR must be a folder every user can enter)");
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    ::setenv("VALTO_REGISTRY_DIR", (home + "/registry").c_str(), 1);
    ::setenv("VALTO_DATA_DIR", (home + "/data").c_str(), 1);
    ::setenv("VALTO_WINDOW_DIR", (home + "/run/windows").c_str(), 1);

    // The child's results go to the parent, which reports them; this also
    // takes them past a failure spy the parent has around the call.
    ::testing::TestPartResultArray results;
    {
        using Reporter = ::testing::ScopedFakeTestPartResultReporter;
        // gtest asks the current thread's reporter first, and by default that one passes results
        // on to the global one. A spy inherited on this thread would keep its results from the
        // first interception, hence the second.
        const Reporter otherThreads(Reporter::INTERCEPT_ALL_THREADS, &results);
        const Reporter thisThread(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        try {
            body(home + "/work");
        } catch (const std::exception& e) {
            // Added while the reporters are in place, so an exception travels to the parent like
            // any other failure.
            ADD_FAILURE() << "uncaught exception: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "uncaught exception";
        }
    }
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.passed())
            continue;
        sendResult(fd, {result.skipped()          ? 'S'
                        : result.fatally_failed() ? 'F'
                                                  : 'N',
                        result.line_number(), result.file_name() ? result.file_name() : "",
                        result.message() ? result.message() : ""});
    }
    sendResult(fd, {'E', 0, "", ""});
    ::_exit(0);
}

} // namespace

bool runsAsRoot() {
    return ::geteuid() == 0;
}

void runUnprivileged(const std::function<void(const std::string& folder)>& body) {
    if (!runsAsRoot()) {
        TempDir dir("valto-unprivileged");
        ASSERT_FALSE(dir.path().empty()) << "cannot create a temporary folder";
        body(dir.path());
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    ASSERT_NE(user, nullptr) << "there is no user nobody to run as";
    // Copied at once, because a later user lookup may overwrite the record getpwnam points to.
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;

    TempDir dir("valto-unprivileged");
    ASSERT_FALSE(dir.path().empty()) << "cannot create a temporary folder";
    ASSERT_EQ(::chown(dir.path().c_str(), uid, gid), 0);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr); // nothing buffered is written twice
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        const std::string home = dir.path();
        dir.release(); // the parent removes it
        runChild(fds[1], uid, gid, home, body);
    }
    ::close(fds[1]);
    std::string data;
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid: a child with more output than the pipe holds would block in
    // write while the parent waited for it. The end is seen only because the parent has closed its
    // own writing end.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    bool finished = false;
    const std::vector<ChildResult> results = parseResults(data, finished);
    // Held back until the end, since GTEST_SKIP returns from this function and would hide the
    // failures still to be reported. Of several skips the last one gives the message.
    const ChildResult* skip = nullptr;
    for (const ChildResult& r : results) {
        if (r.kind == 'S') {
            skip = &r;
        } else if (r.file.empty()) {
            ADD_FAILURE() << "[as nobody] " << r.message;
        } else {
            ADD_FAILURE_AT(r.file.c_str(), r.line) << "[as nobody] " << r.message;
        }
    }
    if (WIFSIGNALED(status))
        ADD_FAILURE() << "the test body running as nobody died of signal " << WTERMSIG(status);
    else if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the test body running as nobody did not end normally";
    if (skip)
        GTEST_SKIP() << skip->message;
}

} // namespace platform::test_support
