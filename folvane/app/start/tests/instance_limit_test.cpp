#include "folvane/app/start/instance_limit.h"

#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <fstream>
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
    std::ofstream(file) << "MemTotal:       16384000 kB\n"
                           "MemFree:          100000 kB\n"
                           "MemAvailable:     206847 kB\n";
    EXPECT_EQ(AvailableMemoryMiB(file), 201); // 206847 >> 10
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
    ASSERT_TRUE(own.Acquire());
    EXPECT_EQ(own.Number(), 1);
    EXPECT_EQ(own.Name(), "01_e_fovina");
    EXPECT_EQ(CountRunningInstances(), 3);
    EXPECT_EQ(CountRunningInstances(own.Number()), 2);

    // With every number held a binder gets none.
    std::vector<platform::NamedMutex> rest(kMaxInstances);
    for (int i = 3; i < kMaxInstances; ++i) {
        ASSERT_TRUE(rest[i].tryAcquire(InstanceMutexName(i)));
    }
    EXPECT_EQ(CountRunningInstances(), kMaxInstances);
    InstanceMutex extra;
    EXPECT_FALSE(extra.Acquire());
    EXPECT_EQ(extra.Number(), -1);
    first.release();
    EXPECT_TRUE(extra.Acquire());
    EXPECT_EQ(extra.Number(), 0);
}

} // namespace
} // namespace folvane
