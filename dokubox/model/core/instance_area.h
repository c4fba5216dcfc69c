#pragma once
// The numbered temporary folder of one running folder client and the named
// mutex that marks its number as taken. Instance n owns the folder
// "VTDX_TMP<n>" and the mutex "ValtoDokuboxPlugin<n>" for its whole run; a
// later instance removes a numbered folder whose mutex nobody holds.
//
// The folders live in a per-user base folder (mode 0700, owned by the user),
// since they hold start values that carry passwords. Claiming a number takes
// the mutex itself, so two instances starting together never share a number;
// the clean-up holds the mutex of a stale folder while it removes it and never
// follows a symbolic link. The instance removes its own folder when it ends,
// unless what is in it is still needed (the updater's files).

#include "platform/named_mutex.h"

#include <optional>
#include <string>
#include <string_view>

namespace dokubox {

class CInstanceArea {
public:
    CInstanceArea() = default;
    // Removes the claimed folder with everything in it, unless it is kept.
    ~CInstanceArea();
    CInstanceArea(const CInstanceArea&) = delete;
    CInstanceArea& operator=(const CInstanceArea&) = delete;

    // The base folder: tempDir() + "/dokubox-<uid>", created 0700; when that
    // cannot be made, is a symbolic link or belongs to someone else, the
    // folder "dokubox-temp" in the user's data folder. Nothing when neither
    // can be had.
    static std::optional<std::string> UserBaseFolder();

    static std::string MutexName(int number);  // "ValtoDokuboxPlugin" + n
    static std::string FolderName(int number); // "VTDX_TMP" + n
    // True, with the number, for "VTDX_TMP" (case-sensitive) followed by one
    // or more decimal digits that fit an int.
    static bool ParseFolderName(std::string_view name, int* number);

    // Removes the stale numbered folders of `baseFolder` and the abandoned
    // temporary files of downloads (platform::removeAbandonedTemporaries),
    // claims the lowest free number and makes its folder (0700). False when
    // no number could be claimed.
    bool Claim(const std::string& baseFolder);

    int Number() const { return number; }
    // Without a trailing "/"; empty before a successful Claim.
    const std::string& Folder() const { return folder; }
    // The folder outlives the instance, for a program that reads it after
    // the end; the sweep of a later instance removes it.
    void KeepFolder() { kept = true; }

private:
    static void RemoveStaleFolders(const std::string& baseFolder);

    platform::NamedMutex mutex;
    int number = -1;
    std::string base;
    std::string folder;
    bool kept = false;
};

} // namespace dokubox
