#pragma once
// How many binders may run: each running binder holds one of the 100
// instance mutexes "00_e_fovina" to "99_e_fovina" for its life, and the
// count of those held, weighed against the free memory, decides whether one
// more starts. A binder that finds all 100 held does not start: one that ran
// uncounted could take itself for the last and remove the work root under
// the others.

#include "platform/named_mutex.h"

#include <functional>
#include <string>

namespace folvane {

inline constexpr const char* kInstanceMutexFormat = "%2.2d_e_fovina";
inline constexpr int kMaxInstances = 100;
// Held by a binder started in restart mode; nobody opens it.
inline constexpr const char* kRestartMutexName = "e_fovina";
// Below this many MiB of free memory (at it, with two running) no binder
// more starts.
inline constexpr long kMemoryFloorMiB = 200;

// The available physical memory in MiB ("MemAvailable" of the meminfo file,
// kB shifted right by 10); 0 when it cannot be read.
long AvailableMemoryMiB(const std::string& meminfoPath = "/proc/meminfo");
using MemoryProbe = std::function<long()>;

enum class InstanceVerdict { Run, Ask, Refuse };
// With n binders running and m MiB free: n >= 1 and m < 200 refuses, n >= 2
// and m = 200 refuses, n >= 2 and m > 200 asks, else runs; all 100 held
// refuses whatever the memory.
InstanceVerdict WeighInstances(int running, long freeMiB);

// "これ以上フォルヴァンを開くことはできません。[システム %ld MB 空き]" and
// "フォルヴァンをもう一つ開きますか？。[システム %ld MB 空き]" (code page 932).
std::string InstanceRefusalText(long freeMiB);
std::string InstanceQuestionText(long freeMiB);

// The instance mutexes held by running binders, this one's left out.
int CountRunningInstances(int ownNumber = -1);

// This binder's instance mutex.
class InstanceMutex {
public:
    // Takes the first free number; false when all are held.
    bool Acquire();
    // At the very end of the process: the number is free again.
    void Release();
    int Number() const { return number_; }
    // The mutex's name ("07_e_fovina"), empty before Acquire.
    const std::string& Name() const { return mutex_.name(); }

private:
    platform::NamedMutex mutex_;
    int number_ = -1;
};

std::string InstanceMutexName(int number);

} // namespace folvane
