#include "platform/named_mutex.h"

#include "platform/ascii.h"
#include "platform/paths.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace {

// Names may hold any bytes; keep [A-Za-z0-9_.-] and escape the rest as %XX,
// so a name can never reach outside the lock folder.
std::string lockPath(std::string_view name) {
    std::string file;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (plain && !(c == '.' && file.empty())) {
            file += static_cast<char>(c);
        } else {
            file += '%';
            file += hexDigit(c >> 4);
            file += hexDigit(c);
        }
    }
    return runtimeDir() + "/mutex." + file + ".lock";
}

} // namespace

NamedMutex::~NamedMutex() {
    release();
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)) {
    other.fd_ = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        other.fd_ = -1;
    }
    return *this;
}

bool NamedMutex::tryAcquire(std::string_view name) {
    release();
    const int fd = ::open(lockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    name_ = std::string(name);
    return true;
}

bool NamedMutex::isHeld(std::string_view name) {
    const int fd = ::open(lockPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // flock locks belong to the open file description: probing from the
    // owning process itself also fails, which is what "held" means here.
    ::close(fd);
    return !free;
}

void NamedMutex::release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
    name_.clear();
}

int countHeldMutexes(const char* format, int limit) {
    int count = 0;
    for (int i = 0; i < limit; ++i) {
        char name[256];
        std::snprintf(name, sizeof name, format, i);
        if (NamedMutex::isHeld(name))
            ++count;
    }
    return count;
}

} // namespace platform
