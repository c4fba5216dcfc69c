/*
 * Deletes left-over folders through open folder descriptors: the sweep lists a base folder, then
 * takes each candidate's mutex and empties and removes that folder recursively.
 */
#include "platform/abandoned_folders.h"

#include "platform/named_mutex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace platform {

void removeTreeAt(int parentFd, const char* name) {
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A file or a symbolic link ends here, since O_DIRECTORY and O_NOFOLLOW make the open fail.
    if (fd < 0) {
        unlinkat(parentFd, name, 0);
        return;
    }
    fchmod(fd, S_IRWXU);
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        // fdopendir takes over the descriptor only when it succeeds; after that closedir closes
        // it.
        close(fd);
        return;
    }
    // The names are gathered first, because deleting entries while readdir walks the folder can
    // disturb the listing.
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
            removeTreeAt(fd, entry.c_str());
        } else {
            unlinkat(fd, entry.c_str(), 0);
        }
    }
    closedir(dir);
    // Removes only an empty folder, so one with an entry that could not be deleted stays.
    unlinkat(parentFd, name, AT_REMOVEDIR);
}

void removeAbandonedFolders(const std::string& baseFolder, const FolderMutexName& mutexOf) {
    const int baseFd = open(baseFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd < 0) {
        return;
    }
    DIR* dir = fdopendir(baseFd);
    if (dir == nullptr) {
        close(baseFd);
        return;
    }
    std::vector<std::pair<std::string, std::string>> candidates;
    while (const dirent* entry = readdir(dir)) {
        if (std::optional<std::string> mutex = mutexOf(entry->d_name)) {
            candidates.emplace_back(entry->d_name, std::move(*mutex));
        }
    }
    for (const auto& [name, mutex] : candidates) {
        struct stat st {};
        if (fstatat(baseFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != getuid()) {
            continue;
        }
        // Holding the mutex keeps a starting process off the name while its
        // old folder goes.
        NamedMutex probe;
        if (probe.tryAcquire(mutex)) {
            removeTreeAt(baseFd, name.c_str());
        }
    }
    // Also closes baseFd, which the loop above still needs.
    closedir(dir);
}

} // namespace platform
