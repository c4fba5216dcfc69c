/*
 * Works out the program's folders from the environment and /proc/self/exe, afresh at each call,
 * with nothing cached. Folders for locks and temporary files must pass ensurePrivateDir, or the
 * next candidate is tried, ending below userDataDir. That one needs only makeDirs, which leaves
 * the mode of an existing folder alone.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

// "/tmp//" becomes "/tmp", but a lone "/" is kept.
std::string stripSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

bool ensurePrivateDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0 || !makeDirs(path.substr(0, slash), 0700) ||
            (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
            return false;
    }
    // Owner and mode are checked and changed through one descriptor, so swapping the path
    // meanwhile cannot redirect the fchmod. O_NOFOLLOW refuses a symbolic link only as the last
    // component.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The order matters: the mode is changed only once the owner is confirmed.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                      ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ours;
}

bool makeDirs(const std::string& path, unsigned mode) {
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const auto slash = path.find_last_of('/');
    // With only /a present, /a/b/c first makes /a/b. The result is ignored because the mkdir below
    // fails anyway if the parent is lacking.
    if (slash != std::string::npos && slash > 0)
        makeDirs(path.substr(0, slash), mode);
    if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0)
        return true;
    // Another process may have made the folder since the first stat, which counts as success.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string programDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating NUL, so the length must come from n.
    std::string exe(buf, static_cast<std::size_t>(n));
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string tempDir() {
    return stripSlash(envOr("TMPDIR", "/tmp"));
}

namespace {

// A private folder of this user's in the shared temporary folder
// (tempDir()/<prefix><uid>), else the one below the data folder.
std::string privateTempDir(const std::string& prefix, const std::string& inDataDir) {
    if (std::string dir = tempDir() + "/" + prefix + std::to_string(::geteuid());
        ensurePrivateDir(dir))
        return dir;
    std::string fallback = userDataDir() + "/" + inDataDir;
    ensurePrivateDir(fallback);
    return fallback;
}

} // namespace

std::string runtimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg) {
        if (std::string dir = stripSlash(xdg) + "/valto"; ensurePrivateDir(dir))
            return dir;
    }
    return privateTempDir("valto-", "runtime");
}

std::string userTempDir() {
    return privateTempDir("valto-tmp-", "tmp");
}

std::string userDataDir() {
    std::string dir;
    if (const char* v = std::getenv("VALTO_DATA_DIR"); v && *v)
        dir = stripSlash(v);
    else if (const char* v = std::getenv("XDG_DATA_HOME"); v && *v)
        dir = stripSlash(v) + "/valto";
    else
        dir = envOr("HOME", tempDir()) + "/.local/share/valto";
    makeDirs(dir, 0700);
    return dir;
}

std::string writableProgramDir() {
    const std::string dir = programDir();
    if (::access(dir.c_str(), W_OK) == 0)
        return dir;
    return userDataDir();
}

} // namespace platform
