#include "dokubox/model/core/instance_area.h"

#include "platform/file_replace.h"
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dokubox {

namespace {

constexpr std::string_view kFolderPrefix = "VTDX_TMP";
// Far above any number of clients one user runs; ends the search when the
// lock folder itself is unusable.
constexpr int kNumberLimit = 100000;

// Removes `name` inside the open folder `parentFd`. Folders are opened
// without following links and made writable before their entries go; a
// symbolic link is removed itself, never its target.
void RemoveTreeAt(int parentFd, const char* name) {
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        unlinkat(parentFd, name, 0);
        return;
    }
    fchmod(fd, S_IRWXU);
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    std::vector<std::string> entries;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..") {
            entries.emplace_back(entryName);
        }
    }
    for (const std::string& entry : entries) {
        struct stat st {};
        if (fstatat(fd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            RemoveTreeAt(fd, entry.c_str());
        } else {
            unlinkat(fd, entry.c_str(), 0);
        }
    }
    closedir(dir);
    unlinkat(parentFd, name, AT_REMOVEDIR);
}

} // namespace

CInstanceArea::~CInstanceArea() {
    if (folder.empty() || kept) {
        return;
    }
    // Still holding the mutex: no other instance takes the number meanwhile.
    const int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd >= 0) {
        RemoveTreeAt(baseFd, FolderName(number).c_str());
        close(baseFd);
    }
}

std::optional<std::string> CInstanceArea::UserBaseFolder() {
    // A folder of that name that another user made first (or a link planted
    // there) is passed over for one below the user's own data folder.
    for (const std::string& base : {platform::tempDir() + "/dokubox-" + std::to_string(geteuid()),
                                    platform::userDataDir() + "/dokubox-temp"}) {
        if (platform::ensurePrivateDir(base)) {
            return base;
        }
    }
    return std::nullopt;
}

std::string CInstanceArea::MutexName(int n) {
    return "ValtoDokuboxPlugin" + std::to_string(n);
}

std::string CInstanceArea::FolderName(int n) {
    return std::string(kFolderPrefix) + std::to_string(n);
}

bool CInstanceArea::ParseFolderName(std::string_view name, int* number) {
    if (name.size() <= kFolderPrefix.size() ||
        name.substr(0, kFolderPrefix.size()) != kFolderPrefix) {
        return false;
    }
    long long value = 0;
    for (const char c : name.substr(kFolderPrefix.size())) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return false;
        }
    }
    *number = static_cast<int>(value);
    return true;
}

void CInstanceArea::RemoveStaleFolders(const std::string& baseFolder) {
    const int baseFd = open(baseFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd < 0) {
        return;
    }
    DIR* dir = fdopendir(baseFd);
    if (dir == nullptr) {
        close(baseFd);
        return;
    }
    std::vector<std::pair<std::string, int>> candidates;
    while (const dirent* entry = readdir(dir)) {
        int n = 0;
        if (ParseFolderName(entry->d_name, &n)) {
            candidates.emplace_back(entry->d_name, n);
        }
    }
    for (const auto& [name, n] : candidates) {
        struct stat st {};
        if (fstatat(baseFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != getuid()) {
            continue;
        }
        // Holding the mutex keeps a starting instance off the number while
        // its old folder goes.
        platform::NamedMutex probe;
        if (probe.tryAcquire(MutexName(n))) {
            RemoveTreeAt(baseFd, name.c_str());
        }
    }
    closedir(dir);
}

bool CInstanceArea::Claim(const std::string& baseFolder) {
    RemoveStaleFolders(baseFolder);
    // Downloads a killed client left half-written elsewhere (a place the
    // user chose to save to) go as well.
    platform::removeAbandonedTemporaries();
    for (int n = 0; n < kNumberLimit; ++n) {
        platform::NamedMutex candidate;
        if (!candidate.tryAcquire(MutexName(n))) {
            if (!platform::NamedMutex::isHeld(MutexName(n))) {
                return false; // the lock itself cannot be taken
            }
            continue;
        }
        const std::string path = baseFolder + "/" + FolderName(n);
        mkdir(path.c_str(), S_IRWXU); // may exist already
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
            continue; // the name is taken by something that is not our folder
        }
        mutex = std::move(candidate);
        number = n;
        base = baseFolder;
        folder = path;
        return true;
    }
    return false;
}

} // namespace dokubox
