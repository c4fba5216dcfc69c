#include "platform/file_replace.h"

#include "platform/ascii.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::error_code errorOf(std::errc e) {
    return std::make_error_code(e);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once every symbolic link on its last component is
// followed; it may not exist yet (a dangling link names the file to create).
std::error_code resolveLinks(std::string& path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? std::error_code() : lastError();
        if (!S_ISLNK(st.st_mode))
            return {};
        std::string link(static_cast<std::size_t>(st.st_size) + 256, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return lastError();
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return errorOf(std::errc::too_many_symbolic_link_levels);
}

// The hidden temporary names of one target: "." + the start of its name +
// "~" + a hash of the whole name + "." + six characters of mkstemp. Short
// whatever the target's length, so a name of 255 bytes can still be replaced.
std::string tempPrefix(const std::string& name) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    std::size_t keep = std::min<std::size_t>(name.size(), 24);
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep; // do not cut a UTF-8 character
    char tail[16];
    std::snprintf(tail, sizeof tail, "~%08x.", hash);
    return "." + name.substr(0, keep) + tail;
}

constexpr std::size_t kRandomLength = 6;

// Calls visit(folderFd, name) for every entry of the folder but "." and "..".
template <typename Visit> void forEachEntry(const std::string& folder, Visit visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            visit(dirFd, entry->d_name);
    }
    ::closedir(dir);
}

// Removes a temporary file of ours that nobody is writing: a writer holds an
// exclusive lock on its file for as long as it lives. False while it is
// being written; true when it is gone now, or is nothing of ours.
bool removeIfAbandoned(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return true;
    struct stat st {};
    struct stat now {};
    bool abandoned = true;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (abandoned && ::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            ::unlinkat(dirFd, name, 0);
        }
    }
    ::close(fd);
    return abandoned;
}

// The target name a temporary's prefix holds whole (one of at most 24
// bytes), when it does.
std::optional<std::string> wholeNameOf(std::string_view prefix) {
    constexpr std::size_t kTail = 10; // "~", eight hexadecimal digits, "."
    if (prefix.size() <= 1 + kTail || prefix.front() != '.')
        return std::nullopt;
    std::string name(prefix.substr(1, prefix.size() - 1 - kTail));
    if (tempPrefix(name) != prefix)
        return std::nullopt;
    return name;
}

bool hasExtension(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() &&
           equalsIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension);
}

// Removes temporary files of this prefix that nobody is writing.
void removeStaleTemps(const std::string& folder, const std::string& prefix) {
    forEachEntry(folder, [&prefix](int dirFd, const char* entry) {
        const std::string_view name = entry;
        if (name.size() == prefix.size() + kRandomLength && name.starts_with(prefix))
            removeIfAbandoned(dirFd, entry);
    });
}

// The process umask, read without changing it where the system allows
// (umask() itself can only be read by setting it, which races with threads).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Notes of temporary files: one small file each in a private folder of the
// user's data folder, holding the temporary file's absolute path.
std::string notesFolder() {
    return userDataDir() + "/temporaries";
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr)
        return {};
    return std::string(here) + "/" + path;
}

// The note's path; empty when none could be written (the file is then only
// removed the ways it would be without one).
std::string noteTemporary(const std::string& path) {
    const std::string absolute = absolutePath(path);
    const std::string folder = notesFolder();
    if (absolute.empty() || !ensurePrivateDir(folder))
        return {};
    std::string note = folder + "/XXXXXX";
    const int fd = ::mkostemp(note.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    const bool written = writeAll(fd, absolute.data(), absolute.size(), 0);
    ::close(fd);
    if (!written) {
        ::unlink(note.c_str());
        return {};
    }
    return note;
}

void dropNote(std::string& note) {
    if (!note.empty())
        ::unlink(note.c_str());
    note.clear();
}

// Creates "<folder>/<stem>XXXXXX" and takes its lock; the descriptor, or -1
// with errno set.
int makeLockedTemporary(std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string candidate = name;
        const int fd = ::mkostemp(candidate.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        // Another replacement may have taken the file for a stale one
        // between its creation and the lock; then make another.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat mine {};
        struct stat named {};
        if (::fstat(fd, &mine) != 0 || ::lstat(candidate.c_str(), &named) != 0 ||
            mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        name = std::move(candidate);
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

FileReplacement::FileReplacement(std::string target, ReplaceOptions options)
    : target_(std::move(target)), options_(options) {
    if (target_.empty() || target_.back() == '/') {
        error_ = errorOf(std::errc::is_a_directory);
        return;
    }
    if ((error_ = resolveLinks(target_)))
        return;
    folder_ = folderOf(target_);
    struct stat st {};
    exists_ = ::stat(target_.c_str(), &st) == 0;
    if (!exists_ && errno != ENOENT) {
        error_ = lastError();
        return;
    }
    if (exists_) {
        if (S_ISDIR(st.st_mode)) {
            error_ = errorOf(std::errc::is_a_directory);
            return;
        }
        existingMode_ = st.st_mode & 07777;
        existingUid_ = st.st_uid;
        existingGid_ = st.st_gid;
        // A rename would split hard links; other kinds of files are not ours
        // to replace.
        inPlace_ = !S_ISREG(st.st_mode) || st.st_nlink > 1;
    }
    if (!inPlace_) {
        const std::error_code renameError = prepareRename();
        if (!renameError)
            return;
        // Where we may write the file but cannot make a replacement that
        // keeps it as it is, it is written in place.
        const bool fallBack = exists_ && (renameError == std::errc::permission_denied ||
                                          renameError == std::errc::operation_not_permitted);
        if (!fallBack) {
            error_ = renameError;
            return;
        }
        inPlace_ = true;
    }
    error_ = prepareInPlace();
}

FileReplacement::~FileReplacement() {
    discard();
}

std::error_code FileReplacement::prepareRename() {
    removeStaleTemps(folder_, tempPrefix(nameOf(target_)));
    std::string name = folder_ + "/" + tempPrefix(nameOf(target_)) + "XXXXXX";
    const int fd = makeLockedTemporary(name);
    if (fd < 0)
        return lastError();
    fd_ = fd;
    tempPath_ = std::move(name);
    if (options_.noteTemporary)
        note_ = noteTemporary(tempPath_);
    struct stat mine {};
    std::error_code ec;
    if (::fstat(fd_, &mine) != 0) {
        ec = lastError();
    } else if (exists_ && (mine.st_uid != existingUid_ || mine.st_gid != existingGid_) &&
               ::fchown(fd_, existingUid_, existingGid_) != 0) {
        ec = lastError();
    }
    // After the owner, which may clear the set-id bits.
    const unsigned mode = exists_ ? existingMode_ : (options_.newFileMode & ~currentUmask());
    if (!ec && ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) != 0)
        ec = lastError();
    if (ec)
        discard();
    return ec;
}

std::error_code FileReplacement::prepareInPlace() {
    // Opened now, so that a file we may not write fails before any content
    // is made, and not truncated: the old content stays until the commit.
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (targetFd_ < 0)
        return lastError();
    fd_ = ::memfd_create("replacement", MFD_CLOEXEC);
    if (fd_ < 0) {
        const std::error_code ec = lastError();
        closeFd(targetFd_);
        return ec;
    }
    tempPath_ = "/proc/self/fd/" + std::to_string(fd_);
    return {};
}

std::error_code FileReplacement::commit() {
    if (error_)
        return error_;
    if (fd_ < 0)
        return errorOf(std::errc::bad_file_descriptor); // already committed or discarded
    error_ = inPlace_ ? commitInPlace() : commitRename();
    discard();
    return error_;
}

std::error_code FileReplacement::commitRename() {
    if (options_.durable && ::fsync(fd_) != 0)
        return lastError();
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0)
        return lastError();
    tempPath_.clear(); // it is the target now; nothing to remove
    if (options_.durable) {
        const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return lastError();
        const int rc = ::fsync(dir);
        const std::error_code ec = rc == 0 ? std::error_code() : lastError();
        ::close(dir);
        return ec;
    }
    return {};
}

std::error_code FileReplacement::commitInPlace() {
    struct stat content {};
    struct stat target {};
    if (::fstat(fd_, &content) != 0 || ::fstat(targetFd_, &target) != 0)
        return lastError();
    const off_t size = content.st_size;
    const bool regular = S_ISREG(target.st_mode);
    // Space first, so that a full disk fails before the old content is
    // touched.
    if (regular && size > target.st_size) {
        if (const int rc = ::posix_fallocate(targetFd_, 0, size); rc != 0)
            return {rc, std::generic_category()};
    }
    char buffer[65536];
    for (off_t offset = 0; offset < size;) {
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? errorOf(std::errc::io_error) : lastError();
        if (!writeAll(targetFd_, buffer, static_cast<std::size_t>(n), offset))
            return lastError();
        offset += n;
    }
    if (regular && ::ftruncate(targetFd_, size) != 0)
        return lastError();
    if (options_.durable && ::fsync(targetFd_) != 0)
        return lastError();
    return {};
}

void FileReplacement::discard() {
    if (!inPlace_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str()); // still locked by us: nobody else took it
    tempPath_.clear();
    dropNote(note_);
    closeFd(fd_);
    closeFd(targetFd_);
}

std::error_code replaceFile(const std::string& path, std::string_view bytes,
                            const ReplaceOptions& options) {
    FileReplacement replacement(path, options);
    if (replacement.error())
        return replacement.error();
    if (!writeAll(replacement.fd(), bytes.data(), bytes.size(), 0))
        return lastError();
    return replacement.commit();
}

TemporaryFile::TemporaryFile(const std::string& folder, std::string_view prefix) {
    std::string name = (folder.empty() ? tempDir() : folder) + "/" + std::string(prefix) + "XXXXXX";
    fd_ = makeLockedTemporary(name); // mkostemp makes it 0600
    if (fd_ < 0) {
        error_ = lastError();
        return;
    }
    path_ = std::move(name);
    note_ = noteTemporary(path_);
}

TemporaryFile::~TemporaryFile() {
    if (!path_.empty())
        ::unlink(path_.c_str());
    dropNote(note_);
    closeFd(fd_);
}

void removeAbandonedReplacements(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    forEachEntry(folder, [&names](int, const char* entry) { names.emplace_back(entry); });
    std::set<std::string> prefixes; // of the targets in the folder
    for (const std::string& name : names) {
        if (hasExtension(name, extension))
            prefixes.insert(tempPrefix(name));
    }
    for (const std::string& name : names) {
        if (name.size() <= kRandomLength || name.front() != '.')
            continue;
        const std::string prefix = name.substr(0, name.size() - kRandomLength);
        const std::optional<std::string> whole = wholeNameOf(prefix);
        if (prefixes.contains(prefix) || (whole && hasExtension(*whole, extension)))
            removeIfAbandoned(AT_FDCWD, (folder + "/" + name).c_str());
    }
}

void removeAbandonedTemporaries() {
    forEachEntry(notesFolder(), [](int notesFd, const char* note) {
        const int fd = ::openat(notesFd, note, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return;
        char path[4097];
        const ssize_t n = ::read(fd, path, sizeof path - 1);
        ::close(fd);
        // A note that names nothing (cut short by a crash) is dropped.
        if (n > 0 && path[0] == '/') {
            path[n] = '\0';
            if (!removeIfAbandoned(AT_FDCWD, path))
                return; // still being written
        }
        ::unlinkat(notesFd, note, 0);
    });
}

} // namespace platform
