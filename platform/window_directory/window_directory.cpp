/*
 * Lets processes find each other's windows through files in one directory: each window is a number
 * whose lock file its owner keeps flocked, next to a socket and an info file with pid, stamp and
 * title. Trying that lock tells whether the owner lives, since the kernel drops it when the
 * process dies. An owner calls reserve(), sets up its socket, calls publish() to become listed and
 * release() to leave. Listing and looking up a handle clear away dead entries on the way.
 * Registered message names share the directory as the numbered lines of one table.
 */
#include "platform/window_directory/window_directory.h"

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/window_directory/window_messages.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kSocketSuffix = ".sock";
constexpr std::string_view kInfoSuffix = ".info";
constexpr std::string_view kReservePrefix = ".reserve-";
constexpr std::size_t kMaxInfoBytes = 64 * 1024;
// A hidden file nobody holds a lock on and older than this is a temporary
// left by a writer that was killed.
constexpr time_t kStaleTemporaryAge = 10; // s

std::string entryPath(const std::string& dir, WindowHandle handle, std::string_view suffix) {
    return dir + "/" + std::to_string(handle) + std::string(suffix);
}

// Takes only the spelling entryPath() produces, so a handle has a single lock name: "70000.lock"
// gives 70000, while "070000.lock", "0.lock" and "messages.lock" give nothing.
std::optional<WindowHandle> handleOfLockName(std::string_view name) {
    if (!name.ends_with(kLockSuffix))
        return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - kLockSuffix.size());
    WindowHandle handle = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), handle);
    if (ec != std::errc() || end != digits.data() + digits.size() || handle <= 0 ||
        std::to_string(handle) != digits)
        return std::nullopt;
    return handle;
}

// Stays above 0xFFFF and within a positive 32-bit number. Two draws may collide; reserve() finds
// that out when it links the lock file, not here.
WindowHandle randomHandle() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<WindowHandle> pick(0x10000, 0x7FFFFFFE);
    return pick(generator);
}

// Nanoseconds of the wall clock, which all processes share, so stamps taken by different owners
// can be compared when listWindows() sorts.
std::int64_t nowStamp() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void removeEntries(const std::string& dir, WindowHandle handle) {
    // The lock last: while it is there no one else takes the handle.
    ::unlink(entryPath(dir, handle, kInfoSuffix).c_str());
    ::unlink(entryPath(dir, handle, kSocketSuffix).c_str());
    ::unlink(entryPath(dir, handle, kLockSuffix).c_str());
}

// Alive: someone holds the lock. Dead: the lock could be taken. Missing: the lock file could not
// be opened.
enum class Liveness { Alive, Dead, Missing };

// A lock nobody holds means a dead owner; its entries are removed then and
// there, unless the name has meanwhile been taken by a new window.
Liveness checkAndSweep(const std::string& dir, WindowHandle handle) {
    const std::string lockPath = entryPath(dir, handle, kLockSuffix);
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Liveness::Missing;
    // Without LOCK_NB this would wait for as long as the window lives. A failure to get the lock
    // counts as a living owner, so in doubt nothing is removed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Liveness::Alive;
    }
    // Between the open and the flock another sweep may have removed this file and a new window may
    // have linked its own under the same name. Only if the name still leads to the inode locked
    // here do the entries belong to the dead owner.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev)
        removeEntries(dir, handle);
    ::close(fd);
    return Liveness::Dead;
}

// The age is tested because reserve() creates its temporary first and locks it a moment later: a
// fresh unlocked file may be in use. The lock is tried last, and closing the descriptor gives it
// back.
bool isStaleTemporary(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                       st.st_mtime + kStaleTemporaryAge < ::time(nullptr) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return stale;
}

// Collects the names before the caller acts on them, so entries can be unlinked without disturbing
// a running readdir. A directory that cannot be opened looks empty.
std::vector<std::string> entryNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(d);
    return names;
}

void sweep(const std::string& dir) {
    for (const std::string& name : entryNames(dir)) {
        if (const auto handle = handleOfLockName(name)) {
            checkAndSweep(dir, *handle);
        } else if (name.starts_with(".")) {
            if (const std::string path = dir + "/" + name; isStaleTemporary(path))
                ::unlink(path.c_str());
        } else if (name.ends_with(kSocketSuffix) || name.ends_with(kInfoSuffix)) {
            // Left by a sweep that was cut short: a live window makes its lock
            // before these and removes it after them.
            const std::string stem = name.substr(0, name.find('.'));
            // For "70000.info" this asks about "70000.lock". If that lock is there but dead,
            // checkAndSweep() has already removed all three files; if it is missing, only this
            // file is left to unlink.
            if (const auto handle = handleOfLockName(stem + std::string(kLockSuffix));
                handle && checkAndSweep(dir, *handle) == Liveness::Missing)
                ::unlink((dir + "/" + name).c_str());
        }
    }
}

struct InfoRecord {
    pid_t pid = 0;
    std::int64_t stamp = 0;
    std::string title;
};

// Reads the whole file or gives nothing: a file of more than limit bytes is refused, not cut, and
// exactly limit bytes still pass. The loop repeats a read that a signal interrupted.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string data;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > limit) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return data;
}

// A lock as /proc/<pid>/fdinfo/<fd> lists it: the file's device (major and
// minor number in hex) and inode, "fe:00:10952706".
std::string lockFileId(dev_t device, ino_t inode) {
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", ::major(device), ::minor(device),
                  static_cast<unsigned long long>(inode));
    return id;
}

// The files the process holds a whole-file lock (flock) on, through any of its
// descriptors. The kernel lists a lock under every descriptor of the open
// file that took it, so a process that merely opened the file has none.
std::set<std::string> flockedFilesOf(pid_t pid) {
    std::set<std::string> files;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fdinfo";
    for (const std::string& fd : entryNames(folder)) {
        // A descriptor may be closed between listing the folder and reading its entry; it is
        // skipped then. For a process whose folder cannot be read the result is empty.
        const auto info = readSmallFile(folder + "/" + fd, kMaxInfoBytes);
        if (!info)
            continue;
        std::istringstream lines(*info);
        for (std::string line; std::getline(lines, line);) {
            // "lock:\t1: FLOCK  ADVISORY  WRITE 22688 fe:00:10952706 0 EOF"
            std::istringstream words(line);
            std::string tag, number, kind, mode, access, holder, file;
            // The example line splits into tag "lock:", number "1:", kind "FLOCK", mode, access,
            // holder and file "fe:00:10952706". Record locks made with fcntl show up as POSIX and
            // are left out.
            if (words >> tag >> number >> kind >> mode >> access >> holder >> file &&
                tag == "lock:" && kind == "FLOCK")
                files.insert(file);
        }
    }
    return files;
}

// "pid <n>\nstamp <n>\ntitle <bytes to the end>"
std::string formatInfo(const InfoRecord& info) {
    return "pid " + std::to_string(info.pid) + "\nstamp " + std::to_string(info.stamp) +
           "\ntitle " + info.title;
}

// Takes one "key number" line off the front of text. From "pid 42\nstamp 7\n" with key "pid " it
// sets 42 and leaves "stamp 7\n"; anything but digits up to the line end, as in "42x", fails.
// After a failure text may already be shortened, so the caller has to give up.
template <typename T> bool readField(std::string_view& text, std::string_view key, T& value) {
    if (!text.starts_with(key))
        return false;
    text.remove_prefix(key.size());
    const auto eol = text.find('\n');
    if (eol == std::string_view::npos)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + eol, value);
    if (ec != std::errc() || end != text.data() + eol)
        return false;
    text.remove_prefix(eol + 1);
    return true;
}

std::optional<InfoRecord> parseInfo(std::string_view text) {
    InfoRecord info;
    constexpr std::string_view kTitle = "title ";
    if (!readField(text, "pid ", info.pid) || !readField(text, "stamp ", info.stamp) ||
        !text.starts_with(kTitle))
        return std::nullopt;
    // The title runs to the end of the file and is not searched for a line end, so it may itself
    // contain newlines. That is why it must stay the last field.
    info.title.assign(text.substr(kTitle.size()));
    return info;
}

std::optional<InfoRecord> readInfo(const std::string& dir, WindowHandle handle) {
    const auto data = readSmallFile(entryPath(dir, handle, kInfoSuffix), kMaxInfoBytes);
    return data ? parseInfo(*data) : std::nullopt;
}

struct Listed {
    WindowInfo info;
    std::int64_t stamp = 0;
};

} // namespace

std::optional<std::string> windowDirectory() {
    std::string dir;
    // A VALTO_WINDOW_DIR that is set but empty counts as unset. Trailing slashes go, since paths
    // are built as dir + "/" + name, but a lone "/" is kept.
    if (const char* v = std::getenv("VALTO_WINDOW_DIR"); v && *v) {
        dir = v;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
    } else {
        dir = runtimeDir() + "/windows";
    }
    if (!ensurePrivateDir(dir))
        return std::nullopt;
    return dir;
}

// Goes by the locks the kernel reports for the process, not by the pid written in the info files.
// A window that is reserved but not yet published is therefore included.
std::vector<WindowHandle> windowsHeldBy(pid_t pid) {
    std::vector<WindowHandle> held;
    const auto dir = windowDirectory();
    if (!dir || pid <= 0)
        return held;
    const std::set<std::string> locked = flockedFilesOf(pid);
    if (locked.empty())
        return held;
    // The lock file's device and inode are put in the same form as the kernel's lines, so the
    // comparison is one of plain strings.
    for (const std::string& name : entryNames(*dir)) {
        struct stat st {};
        if (const auto handle = handleOfLockName(name);
            handle && ::lstat((*dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            locked.contains(lockFileId(st.st_dev, st.st_ino)))
            held.push_back(*handle);
    }
    return held;
}

void sweepStaleWindows() {
    if (const auto dir = windowDirectory())
        sweep(*dir);
}

std::vector<WindowInfo> listWindows() {
    std::vector<WindowInfo> windows;
    const auto dir = windowDirectory();
    if (!dir)
        return windows;
    sweep(*dir);
    std::vector<Listed> listed;
    for (const std::string& name : entryNames(*dir)) {
        const auto handle = handleOfLockName(name);
        // Checked again although the sweep has just run, because an owner can die or a new window
        // appear in between.
        if (!handle || checkAndSweep(*dir, *handle) != Liveness::Alive)
            continue;
        // A window between reserve() and publish() has a held lock but no info file yet, and is
        // left out.
        if (auto info = readInfo(*dir, *handle))
            listed.push_back({{*handle, info->pid, std::move(info->title)}, info->stamp});
    }
    // Oldest reservation first; the handle settles equal stamps so that the order stays the same
    // from call to call.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.info.handle < b.info.handle;
    });
    for (Listed& l : listed)
        windows.push_back(std::move(l.info));
    return windows;
}

std::optional<WindowInfo> findWindow(WindowHandle handle) {
    const auto dir = windowDirectory();
    if (handle <= 0 || !dir || checkAndSweep(*dir, handle) != Liveness::Alive)
        return std::nullopt;
    auto info = readInfo(*dir, handle);
    if (!info)
        return std::nullopt;
    return WindowInfo{handle, info->pid, std::move(info->title)};
}

// Of several matches the window reserved first wins, as listWindows() sorts by stamp. An empty
// part matches the first window listed.
std::optional<WindowInfo> findWindowByTitlePart(std::string_view part) {
    for (WindowInfo& w : listWindows()) {
        if (w.title.find(part) != std::string::npos)
            return std::move(w);
    }
    return std::nullopt;
}

WindowRegistration::~WindowRegistration() {
    release();
}

WindowRegistration::WindowRegistration(WindowRegistration&& other) noexcept {
    *this = std::move(other);
}

// Gives up the window held so far, then takes over the other's descriptor and with it the lock.
// Setting other.lockFd_ to -1 turns its release() into a no-op; otherwise its destructor would
// remove the files of the window just moved.
WindowRegistration& WindowRegistration::operator=(WindowRegistration&& other) noexcept {
    if (this != &other) {
        release();
        directory_ = std::move(other.directory_);
        socketPath_ = std::move(other.socketPath_);
        handle_ = other.handle_;
        lockFd_ = other.lockFd_;
        stamp_ = other.stamp_;
        other.handle_ = 0;
        other.lockFd_ = -1;
    }
    return *this;
}

// Claims a fresh handle and holds its lock, but does not list the window: that takes publish(). A
// window held before is released first, even if the new reservation then fails.
bool WindowRegistration::reserve() {
    release();
    const auto dir = windowDirectory();
    if (!dir)
        return false;
    sweep(*dir);
    // The lock file is made and locked under a hidden name and then linked
    // into place, so no one ever sees it unlocked under its handle.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string temporary = *dir + "/" + std::string(kReservePrefix) + "XXXXXX";
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        ::fchmod(fd, 0600);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        const WindowHandle handle = randomHandle();
        const std::string lockPath = entryPath(*dir, handle, kLockSuffix);
        // link() fails if the name exists, so of two processes drawing the same handle just one
        // gets it. The lock belongs to the open file, not to its name, and stays held when the
        // temporary name goes.
        const int linked = ::link(temporary.c_str(), lockPath.c_str());
        // Saved at once, since the unlink below may overwrite errno.
        const int linkError = errno;
        ::unlink(temporary.c_str());
        if (linked == 0) {
            // Left-overs of a dead window that had the same handle.
            ::unlink(entryPath(*dir, handle, kSocketSuffix).c_str());
            ::unlink(entryPath(*dir, handle, kInfoSuffix).c_str());
            directory_ = *dir;
            handle_ = handle;
            // Kept open for the life of the window: closing this descriptor drops the lock and
            // makes the window count as dead.
            lockFd_ = fd;
            socketPath_ = entryPath(*dir, handle, kSocketSuffix);
            stamp_ = nowStamp();
            return true;
        }
        ::close(fd);
        // EEXIST: the handle is taken; ENOENT: a sweep took the temporary.
        if (linkError != EEXIST && linkError != ENOENT)
            return false;
    }
    return false;
}

// May be called again to change the title. The stamp is the one from reserve(), so a renamed
// window keeps its place in the list.
bool WindowRegistration::publish(std::string_view title) {
    if (!reserved())
        return false;
    InfoRecord info;
    info.pid = ::getpid();
    info.stamp = stamp_;
    info.title.assign(title);
    ReplaceOptions options;
    options.newFileMode = 0600;
    // replaceFile() returns something that tests true on failure, hence the negation.
    return !replaceFile(entryPath(directory_, handle_, kInfoSuffix), formatInfo(info), options);
}

void WindowRegistration::release() {
    if (lockFd_ < 0)
        return;
    // The files go while the lock is still held. Closing first would let a sweep or a new owner of
    // the handle in, and this call could then remove the new owner's files.
    removeEntries(directory_, handle_);
    ::close(lockFd_);
    lockFd_ = -1;
    handle_ = 0;
    socketPath_.clear();
}

// Gives the same name the same number in every process that uses this directory, and 0 on failure.
// A newline is refused because it would split the name over two lines and shift the numbers of all
// later ones.
std::uint32_t registerWindowMessage(std::string_view name) {
    if (name.empty() || name.find('\n') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return 0;
    const auto dir = windowDirectory();
    if (!dir)
        return 0;
    const int lockFd =
        ::open((*dir + "/messages.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return 0;
    std::uint32_t id = 0;
    // Waits for its turn, unlike the window locks: looking up and appending must be one step, or
    // two processes could give the same number to different names.
    if (::flock(lockFd, LOCK_EX) == 0) {
        // One name a line, the first line numbered 0xC000.
        const std::string path = *dir + "/messages";
        std::string table = readSmallFile(path, 4u << 20).value_or("");
        std::uint32_t next = kFirstRegisteredMessage;
        std::size_t at = 0;
        // Walks the complete lines, counting next along: the third line has 0xC002. Afterwards at
        // stands behind the last complete line, or at the start of the matching one.
        while (at < table.size()) {
            const auto eol = table.find('\n', at);
            if (eol == std::string::npos)
                break;
            if (std::string_view(table).substr(at, eol - at) == name) {
                id = next;
                break;
            }
            ++next;
            at = eol + 1;
        }
        // Numbers end at 0xFFFF, which leaves room for 16384 names; after that new names get 0,
        // while known ones are still found.
        if (id == 0 && next <= 0xFFFF) {
            table.resize(at); // a line cut short by a crash is dropped
            table.append(name).push_back('\n');
            ReplaceOptions options;
            options.newFileMode = 0600;
            // The number is handed out only once the table is stored; otherwise another process
            // could later get it for a different name.
            if (!replaceFile(path, table, options))
                id = next;
        }
    }
    ::close(lockFd);
    return id;
}

} // namespace platform
