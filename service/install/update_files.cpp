/*
 * Decides whether a fetched file may go to its target, and puts it there. The decision turns on
 * whether either file is a program or the caller starts the target: then the bytes must pass the
 * signature check, otherwise they are copied as they are. InstallUpdateFile decides for itself and
 * does not rely on an earlier MayInstallUpdate call.
 */
#include "service/install/update_files.h"

#include "service/install/installer_signature.h"

#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace service::install {

bool IsProgramFile(const std::string& path) {
    // Not blocked by a FIFO put where a file was expected.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    char head[4] = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t got = regular ? ::pread(fd, head, sizeof head, 0) : 0;
    ::close(fd);
    if (!regular) {
        return false;
    }
    constexpr char kElf[] = {0x7F, 'E', 'L', 'F'};
    // A file shorter than the mark, or a failed read with got at -1, cannot match.
    const bool elf = got >= 4 && std::memcmp(head, kElf, 4) == 0;
    const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
    // One execute bit of the three is enough, whatever the file holds.
    return (st.st_mode & 0111) != 0 || elf || script;
}

namespace {

// Whether what lies at either place, or what the caller starts there, runs.
bool IsProgramUpdate(const std::string& fetched, const std::string& target, bool startedProgram) {
    return startedProgram || IsProgramFile(fetched) || IsProgramFile(target);
}

} // namespace

bool MayInstallUpdate(const std::string& fetched, const std::string& target, bool startedProgram,
                      std::string_view publisherKeyPem) {
    if (!IsProgramUpdate(fetched, target, startedProgram)) {
        return true;
    }
    return !publisherKeyPem.empty() && VerifyInstallerSignature(fetched, publisherKeyPem);
}

bool InstallUpdateFile(const std::string& fetched, const std::string& target, bool startedProgram,
                       std::string_view publisherKeyPem) {
    const unsigned mode = NewUpdateFileMode(fetched);
    if (IsProgramUpdate(fetched, target, startedProgram)) {
        // The signature is checked again over the bytes being written, so an earlier yes from
        // MayInstallUpdate does not cover a file that has changed since.
        return !publisherKeyPem.empty() &&
               WriteSignedProgram(fetched, publisherKeyPem, target, mode);
    }
    std::ifstream in(fetched, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad() && !platform::replaceFile(target, bytes, {mode, false});
}

unsigned NewUpdateFileMode(const std::string& fetched) {
    return IsProgramFile(fetched) ? 0777 : 0666;
}

} // namespace service::install
