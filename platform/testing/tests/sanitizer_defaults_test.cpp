// The leak check that ends every sanitized program, with a loaded library's
// thread-local block where the sanitizer runtimes take it for one of an old
// glibc (cmake/sanitizer_options.cpp).

#include "platform/testing/sanitizers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if VALTO_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::test_support {
namespace {

constexpr int kNoBlockLanded = 2;
constexpr int kNoProbe = 3;

// Threads take their own block of the probe library's data one after another
// until one's starts 16 bytes into a page; with that thread alive, a leak
// check. Ends the (forked) process: 0 when the check came back.
[[noreturn]] void leakCheckWithABlockSixteenBytesIntoAPage() {
    void* const probe = ::dlopen(VALTO_TLS_PROBE, RTLD_NOW);
    const auto slot =
        probe ? reinterpret_cast<long* (*)()>(::dlsym(probe, "ValtoTlsProbeSlot")) : nullptr;
    if (!slot) {
        ::_exit(kNoProbe);
    }
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::mutex mutex;
        std::condition_variable changed;
        bool placed = false;
        bool landed = false;
        bool checked = false;
        std::thread holder([&] {
            const auto block = reinterpret_cast<std::uintptr_t>(slot());
            std::unique_lock lock(mutex);
            placed = true;
            landed = block % 4096 == 16;
            changed.notify_all();
            changed.wait(lock, [&] { return checked || !landed; });
        });
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return placed; });
        if (landed) {
#if VALTO_ADDRESS_SANITIZER
            __lsan_do_recoverable_leak_check();
#endif
            checked = true;
            changed.notify_all();
            lock.unlock();
            holder.join();
            ::_exit(0);
        }
        lock.unlock();
        holder.join();
    }
    ::_exit(kNoBlockLanded);
}

TEST(SanitizerDefaults, TheLeakCheckSurvivesThreadDataSixteenBytesIntoAPage) {
    if (!kAddressSanitizer) {
        GTEST_SKIP() << "only a build with AddressSanitizer has the leak check";
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        leakCheckWithABlockSixteenBytesIntoAPage();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), kNoProbe) << "cannot load " << VALTO_TLS_PROBE;
    if (WEXITSTATUS(status) == kNoBlockLanded) {
        GTEST_SKIP() << "no thread's block started 16 bytes into a page";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the leak check died (its report is above)";
}

} // namespace
} // namespace platform::test_support
