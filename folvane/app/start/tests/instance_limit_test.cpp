/*
 * Checks what lets one more binder start and what clears up after those that ended. The first two
 * tests cover the verdict table and the reading of free memory. The other two take real named
 * mutexes to stand for running binders, under a runtime folder of their own, so they count the
 * binders they set up themselves; a number held there is what keeps a run folder from being swept.
 */
#include "folvane/app/start/instance_limit.h"
#include "folvane/app/start/work_places.h"

#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace folvane {
namespace {

using platform::sjis;

TEST(InstanceLimit, WeighsRunningBindersAgainstFreeMemory) {
    struct Case {
        int running;
        long freeMiB;
        InstanceVerdict verdict;
    };
    // The rows stand on both sides of the limits: with one running, 199 refuses and 200 runs; with
    // two, 200 refuses and 201 asks. Nothing running means Run even at 0 MiB, and 100 running is
    // refused though 8000 MiB are free.
    const Case cases[] = {
        {0, 0, InstanceVerdict::Run},      {0, 10, InstanceVerdict::Run},
        {1, 199, InstanceVerdict::Refuse}, {1, 200, InstanceVerdict::Run},
        {1, 5000, InstanceVerdict::Run},   {2, 199, InstanceVerdict::Refuse},
        {2, 200, InstanceVerdict::Refuse}, {2, 201, InstanceVerdict::Ask},
        {99, 8000, InstanceVerdict::Ask},  {100, 8000, InstanceVerdict::Refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeighInstances(c.running, c.freeMiB), c.verdict)
            << c.running << " running, " << c.freeMiB << " MiB";
    }
    EXPECT_EQ(InstanceRefusalText(200),
              sjis("これ以上フォルヴァンを開くことはできません。[システム 200 MB 空き]"));
    EXPECT_EQ(InstanceQuestionText(201),
              sjis("フォルヴァンをもう一つ開きますか？。[システム 201 MB 空き]"));
}

TEST(InstanceLimit, FreeMemoryIsMemAvailableInMiB) {
    const platform::test_support::TempDir dir;
    const std::string file = dir.file("meminfo");
    // 206847 kB is one short of 202 MiB (206848), so the shift must round down to 201; MemTotal
    // and MemFree would give other numbers.
    std::ofstream(file) << "MemTotal:       16384000 kB\n"
                           "MemFree:          100000 kB\n"
                           "MemAvailable:     206847 kB\n";
    EXPECT_EQ(AvailableMemoryMiB(file), 201); // 206847 >> 10
    // Opening the file again empties it, so the MemAvailable line is gone.
    std::ofstream(file) << "MemTotal: 1 kB\n";
    EXPECT_EQ(AvailableMemoryMiB(file), 0);
    EXPECT_EQ(AvailableMemoryMiB(dir.file("missing")), 0);
    EXPECT_GT(AvailableMemoryMiB(), 0); // this machine's
}

TEST(InstanceLimit, TakesTheFirstFreeNumberAndCountsTheOthers) {
    // The binders of this test alone.
    const platform::test_support::TempDir runtime;
    const platform::test_support::ScopedEnv ownRuntime("XDG_RUNTIME_DIR", runtime.path());
    // Other binders hold 00 and 02.
    platform::NamedMutex first;
    platform::NamedMutex third;
    ASSERT_TRUE(first.tryAcquire("00_e_fovina"));
    ASSERT_TRUE(third.tryAcquire("02_e_fovina"));
    EXPECT_EQ(CountRunningInstances(), 2);

    InstanceMutex own;
    // 00 and 02 are held, so the gap at 01 is the first free number.
    ASSERT_TRUE(own.Acquire());
    EXPECT_EQ(own.Number(), 1);
    EXPECT_EQ(own.Name(), "01_e_fovina");
    EXPECT_EQ(CountRunningInstances(), 3);
    EXPECT_EQ(CountRunningInstances(own.Number()), 2);

    // With every number held a binder gets none.
    std::vector<platform::NamedMutex> rest(kMaxInstances);
    // 00, 01 and 02 are already held by first, own and third, so the first three elements of rest
    // stay unused.
    for (int i = 3; i < kMaxInstances; ++i) {
        ASSERT_TRUE(rest[i].tryAcquire(InstanceMutexName(i)));
    }
    EXPECT_EQ(CountRunningInstances(), kMaxInstances);
    InstanceMutex extra;
    EXPECT_FALSE(extra.Acquire());
    EXPECT_EQ(extra.Number(), -1);
    // The same object may try again after a failure, and takes the number just freed.
    first.release();
    EXPECT_TRUE(extra.Acquire());
    EXPECT_EQ(extra.Number(), 0);
}

TEST(InstanceLimit, RunFoldersOfBindersThatAreGoneAreSwept) {
    struct Case {
        const char* name;
        std::optional<int> instance;
    };
    // In these rows a number comes back for eight digits, an underscore, six digits, an underscore
    // and two digits, with nothing after them.
    const Case cases[] = {
        {"20240312_081530_07", 7},  {"20240312_081530_00", 0},   {"20240312_081530_99", 99},
        {"20240312_081530_7", {}},  {"20240312_081530", {}},     {"20240312-081530_07", {}},
        {"2024031a_081530_07", {}}, {"20240312_081530_07x", {}}, {"@FvWork$Dir@", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunFolderInstance(c.name), c.instance) << c.name;
    }

    const platform::test_support::TempDir runtime;
    const platform::test_support::ScopedEnv ownRuntime("XDG_RUNTIME_DIR", runtime.path());
    const platform::test_support::TempDir state;
    const platform::test_support::TempDir elsewhere;
    namespace fs = std::filesystem;
    // The nested folder and the file inside mean that the sweep has to remove a whole tree.
    const auto folderWithPage = [](const std::string& folder) {
        fs::create_directories(folder + "/kyozai_data/kq123456");
        std::ofstream(folder + "/__e_fovina_p$$$0000.dat") << "page";
    };
    // A running binder holds 03; 05 and 06 ended without their exit steps.
    platform::NamedMutex running;
    ASSERT_TRUE(running.tryAcquire(InstanceMutexName(3)));
    for (const char* run : {"20240312_081530_03", "20240312_081530_05", "20240101_070000_06"}) {
        folderWithPage(state.file(run));
    }
    folderWithPage(state.file("@FvWork$Dir@"));
    folderWithPage(elsewhere.file("kept"));
    // 08 is held by nobody, yet the link must stay, and the sweep must not reach through it into
    // the kept folder.
    fs::create_directory_symlink(elsewhere.file("kept"), state.file("20240312_081530_08"));
    std::ofstream(state.file("20240312_081530_09")) << "a file, not a run folder";

    RemoveAbandonedRunFolders(state.path());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(state.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"20240312_081530_03", "20240312_081530_08",
                                              "20240312_081530_09", "@FvWork$Dir@"}));
    EXPECT_TRUE(fs::exists(state.file("20240312_081530_03/__e_fovina_p$$$0000.dat")));
    EXPECT_TRUE(fs::exists(elsewhere.file("kept/__e_fovina_p$$$0000.dat")));
    // The sweep took no number for good.
    EXPECT_EQ(CountRunningInstances(), 1);
}

} // namespace
} // namespace folvane
