/*
 * Owns one file descriptor, closed on destruction and handed over by a move. Create and
 * OpenForAppend both close the file held before they try the new one, so a failure leaves the
 * handle empty rather than on the old file.
 */
#include "dokubox/server/util/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dokubox {

CFileHandle::~CFileHandle() {
    Close();
}

CFileHandle::CFileHandle(CFileHandle&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
    // Without this test a self-move would close the file and lose it.
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

bool CFileHandle::Create(const std::string& path, unsigned access, Disposition disposition,
                         mode_t mode) {
    Close();
    int flags = O_CLOEXEC;
    switch (access & AccessReadWrite) {
    case AccessRead:
        flags |= O_RDONLY;
        break;
    case AccessWrite:
        flags |= O_WRONLY;
        break;
    case AccessReadWrite:
        flags |= O_RDWR;
        break;
    // Reached when neither access bit is set; the old file is closed by then.
    default:
        return false;
    }
    switch (disposition) {
    case Disposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case Disposition::CreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case Disposition::OpenExisting:
        break;
    case Disposition::OpenAlways:
        flags |= O_CREAT;
        break;
    case Disposition::TruncateExisting:
        flags |= O_TRUNC;
        break;
    }
    const int opened = ::open(path.c_str(), flags, mode);
    if (opened < 0) {
        return false;
    }
    fd = opened;
    return true;
}

bool CFileHandle::OpenForAppend(const std::string& path, mode_t mode) {
    Close();
    // Not blocking while it opens: a FIFO planted at the path would wait for
    // a reader for good. Only a regular file is taken.
    const int opened = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (opened < 0) {
        return false;
    }
    struct stat info {};
    // The tests use the open descriptor, so they hold for the very file written to. F_SETFL
    // replaces the status flags: O_NONBLOCK goes, O_APPEND stays.
    if (::fstat(opened, &info) != 0 || info.st_uid != ::geteuid() || !S_ISREG(info.st_mode) ||
        ::fcntl(opened, F_SETFL, O_APPEND) != 0) {
        ::close(opened);
        return false;
    }
    fd = opened;
    return true;
}

void CFileHandle::Close() {
    if (fd >= 0) {
        ::close(fd);
        // Keeps a second Close, or the destructor, from closing a descriptor number that has since
        // been reused.
        fd = -1;
    }
}

} // namespace dokubox
