/*
 * Stores the login and the binder to open in an INI file that belongs to one user, and reads them
 * back. Both writers go through PreparePrivateFile first, so the file is private before a value
 * enters it; both readers go through ReadValue, which turns foreign files away and cuts long
 * values. Passwords are sealed and then Base64-encoded on the way out, and the reverse on the way
 * in. A writer reports failure as false, a reader as an empty string.
 */
#include "folvane/app/start/session_file.h"

#include "platform/base64.h"
#include "platform/data_protection.h"
#include "platform/ini_file.h"
#include "platform/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane {
namespace {

// The file as this user's private file: made 0600 when missing, an own
// regular file tightened to 0600; false for anything else (a link, a
// folder, another user's file).
bool PreparePrivateFile(const std::string& path) {
    // O_NOFOLLOW makes the open fail on a link. The 0600 here counts when the file is created,
    // hence the fchmod below for one already there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    info.st_uid == ::geteuid() && ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

bool IsOwnRegularFile(const std::string& path) {
    // lstat judges the link itself, so a link to an own regular file is refused too.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

std::string ReadValue(const std::string& path, std::string_view section, std::string_view key) {
    if (!IsOwnRegularFile(path)) {
        return {};
    }
    std::string value = platform::readIniString(path, section, key, "");
    // The cut may fall below 1023 bytes: 1022 single bytes followed by a two-byte character come
    // back as 1022, not with half a character.
    value.resize(platform::safeCutLength(value, kSessionValueBytes));
    return value;
}

} // namespace

bool IsProtectedSessionKey(std::string_view key) {
    return key == "LoginPass" || key == "AuthPass";
}

bool WriteSessionProfile(const std::string& path, const SessionParameters& values) {
    if (!PreparePrivateFile(path)) {
        return false;
    }
    for (const SessionKey& key : kSessionFileKeys) {
        std::string value = key.Get(values);
        if (IsProtectedSessionKey(key.name)) {
            const auto sealed = platform::protectForCurrentUser(value);
            if (!sealed) {
                // Drops the values written so far and those of an earlier write alike, as the file
                // is not emptied beforehand.
                platform::removeIniSection(path, kSessionUserSection);
                return false;
            }
            value = platform::base64Encode(*sealed);
        }
        if (!platform::writeIniString(path, kSessionUserSection, key.name, value)) {
            return false;
        }
    }
    return true;
}

std::string ReadSessionValue(const std::string& path, std::string_view key) {
    std::string value = ReadValue(path, kSessionUserSection, key);
    if (!IsProtectedSessionKey(key)) {
        return value;
    }
    const auto sealed = platform::base64Decode(value);
    const auto plain = sealed ? platform::unprotectForCurrentUser(*sealed) : std::nullopt;
    return plain ? *plain : std::string();
}

std::string ReadSessionOpenPath(const std::string& path) {
    return ReadValue(path, kSessionFileSection, kSessionOpenKey);
}

bool WriteSessionOpenPath(const std::string& path, const std::string& openPath) {
    return PreparePrivateFile(path) &&
           platform::writeIniString(path, kSessionFileSection, kSessionOpenKey, openPath);
}

} // namespace folvane
