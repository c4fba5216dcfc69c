#pragma once
// Named mutexes on flock(2): a lock file per name in the per-user runtime
// folder. A claim is exclusive between processes, and the kernel releases it
// when its holder dies, as Windows treats an abandoned mutex.

#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Tries to own the mutex of this name without waiting. The name may hold
    // any bytes; it is encoded into a safe file name.
    bool tryAcquire(std::string_view name);
    // True when some process (this one included) currently owns the name.
    static bool isHeld(std::string_view name);
    void release();
    bool owned() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

private:
    int fd_ = -1;
    std::string name_;
};

// Counts the names printf(format, i) for i in [0, limit) that are held,
// e.g. the "%2.2d_e_fovina" instance mutexes.
int countHeldMutexes(const char* format, int limit);

} // namespace platform
