/*
 * Limits how many instances run at once, by numbered named mutexes and free memory. InstanceMutex
 * claims the lowest number it can get, CountRunningInstances counts the numbers held by others,
 * and WeighInstances turns that count and the memory into a verdict.
 */
#include "folvane/app/start/instance_limit.h"

#include "platform/text.h"
#include "service/text/text_util.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace folvane {

long AvailableMemoryMiB(const std::string& meminfoPath) {
    std::ifstream in(meminfoPath);
    std::string line;
    while (std::getline(in, line)) {
        long kilobytes = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %ld kB", &kilobytes) == 1) {
            // The shift divides by 1024 and rounds down: 2047 kB gives 1. An unreadable file or a
            // missing line also ends as 0.
            return kilobytes > 0 ? kilobytes >> 10 : 0;
        }
    }
    return 0;
}

InstanceVerdict WeighInstances(int running, long freeMiB) {
    if (running >= kMaxInstances) {
        return InstanceVerdict::Refuse;
    }
    // The first instance is let through however little memory is free.
    if (running >= 1 && freeMiB < kMemoryFloorMiB) {
        return InstanceVerdict::Refuse;
    }
    if (running >= 2) {
        return freeMiB == kMemoryFloorMiB ? InstanceVerdict::Refuse : InstanceVerdict::Ask;
    }
    return InstanceVerdict::Run;
}

std::string InstanceRefusalText(long freeMiB) {
    return service::FormatString(
        platform::sjis("これ以上フォルヴァンを開くことはできません。[システム %ld MB 空き]")
            .c_str(),
        freeMiB);
}

std::string InstanceQuestionText(long freeMiB) {
    return service::FormatString(
        platform::sjis("フォルヴァンをもう一つ開きますか？。[システム %ld MB 空き]").c_str(),
        freeMiB);
}

std::string InstanceMutexName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, kInstanceMutexFormat, number);
    return name;
}

int CountRunningInstances(int ownNumber) {
    int count = 0;
    for (int i = 0; i < kMaxInstances; ++i) {
        // The caller's own mutex is held too and must not count; -1 leaves out none.
        if (i != ownNumber && platform::NamedMutex::isHeld(InstanceMutexName(i))) {
            ++count;
        }
    }
    return count;
}

bool InstanceMutex::Acquire() {
    for (int i = 0; i < kMaxInstances; ++i) {
        if (mutex_.tryAcquire(InstanceMutexName(i))) {
            number_ = i;
            return true;
        }
    }
    return false;
}

void InstanceMutex::Release() {
    mutex_.release();
    number_ = -1;
}

} // namespace folvane
