#include "dokubox/model/core/instance_area.h"

#include "platform/abandoned_folders.h"
#include "platform/file_replace.h"
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dokubox {

namespace {

constexpr std::string_view kFolderPrefix = "VTDX_TMP";
// Far above any number of clients one user runs; ends the search when the
// lock folder itself is unusable.
constexpr int kNumberLimit = 100000;

} // namespace

CInstanceArea::~CInstanceArea() {
    if (folder.empty() || kept) {
        return;
    }
    // Still holding the mutex: no other instance takes the number meanwhile.
    const int baseFd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (baseFd >= 0) {
        platform::removeTreeAt(baseFd, FolderName(number).c_str());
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
    platform::removeAbandonedFolders(baseFolder, [](std::string_view name) {
        int n = 0;
        return ParseFolderName(name, &n) ? std::optional<std::string>(MutexName(n)) : std::nullopt;
    });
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
