#include "dokubox/server/util/debug_log.h"

#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>

namespace dokubox {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder and log level.
class DebugLogTest : public ::testing::Test {
protected:
    // Where the log goes: the user's own temporary folder, made on first use.
    static fs::path LogFile() { return fs::path(platform::userTempDir()) / "dokubix debug"; }
    static std::string ReadLog() { return platform::test_support::readFile(LogFile()); }

    platform::test_support::TempDir temp{"dokubox-util"};
    const fs::path root = temp.path();
    platform::test_support::ScopedEnv tmpdir{"TMPDIR", temp.path()};
    platform::test_support::ScopedEnv level{"VALTO_DEBUG_LOG", std::nullopt};
};

TEST_F(DebugLogTest, LevelZeroWritesNothingAndKeepsPending) {
    CDebugLog log("dokubix debug");
    EXPECT_EQ(log.Level(), 0);
    EXPECT_EQ(log.TitlePrefix(), "dokubix debug - ");
    log.BufferText("a");
    log.BufferPrintf("%d", 5);
    log.Trace("x %d", 1);
    log.TraceTagged("[dav get]", "404 Not Found");
    log.ErrorTagged("[dav get]", "404 Not Found");
    log.Write(1, "plain");
    EXPECT_EQ(log.Pending(), "a\r\n5");
    EXPECT_TRUE(fs::is_empty(root)); // no file was even created
}

TEST_F(DebugLogTest, DeveloperLevelWritesEntriesWithPendingFirst) {
    setenv("VALTO_DEBUG_LOG", "2", 1);
    CDebugLog log("dokubix debug");
    EXPECT_EQ(log.Level(), 2);
    EXPECT_EQ(log.OutputPath(), LogFile().string());
    log.BufferText("proxy: none");
    log.TraceTagged("[dav get]", "404 Not Found");
    log.Trace("n=%d", 3);
    log.Write(2, nullptr);
    EXPECT_EQ(ReadLog(), "proxy: none\r\n[dav get]\r\n404 Not Found\r\nn=3\r\n");
    EXPECT_EQ(log.Pending(), "");
}

TEST_F(DebugLogTest, ErrorLevelSkipsTraceEntries) {
    setenv("VALTO_DEBUG_LOG", "1", 1);
    CDebugLog log("dokubix debug");
    log.TraceTagged("[retrv send]", "request");
    log.Trace("trace");
    log.ErrorTagged("[dav propfind]", "failed");
    EXPECT_EQ(ReadLog(), "[dav propfind]\r\nfailed\r\n");
}

// Each user has a log of their own: in a temporary folder that every user
// shares, as /tmp is, a second user's entries are not lost to the file of
// the first.
TEST_F(DebugLogTest, EachUserWritesALogOfTheirOwn) {
    if (!platform::test_support::runsAsRoot())
        GTEST_SKIP() << "needs a second user (run as root)";
    ASSERT_EQ(::chmod(temp.path().c_str(), 01777), 0);
    setenv("VALTO_DEBUG_LOG", "1", 1);
    CDebugLog("dokubix debug").ErrorTagged("[dav get]", "the first user's");
    const std::string shared = temp.path();
    platform::test_support::runUnprivileged([&](const std::string&) {
        const platform::test_support::ScopedEnv tmp{"TMPDIR", shared};
        const platform::test_support::ScopedEnv on{"VALTO_DEBUG_LOG", "1"};
        CDebugLog log("dokubix debug");
        log.ErrorTagged("[dav get]", "the second user's");
        EXPECT_EQ(platform::test_support::readFile(log.OutputPath()),
                  "[dav get]\r\nthe second user's\r\n");
    });
    EXPECT_EQ(ReadLog(), "[dav get]\r\nthe first user's\r\n");
}

TEST_F(DebugLogTest, BadLevelValuesCountAsZero) {
    for (const char* value : {"", "x", "-1", "2x"}) {
        setenv("VALTO_DEBUG_LOG", value, 1);
        EXPECT_EQ(CDebugLog("c").Level(), 0) << value;
    }
}

TEST_F(DebugLogTest, UnwritableOutputDropsEntryButKeepsPending) {
    setenv("VALTO_DEBUG_LOG", "2", 1);
    fs::create_directory(LogFile()); // a folder where the file should be
    CDebugLog log("dokubix debug");
    log.BufferText("early");
    log.Trace("lost");
    EXPECT_EQ(log.Pending(), "early\r\n");
}

// A FIFO at the log's path used to block the program at its first entry.
TEST_F(DebugLogTest, AnythingButARegularFileAtThePathIsLeftAlone) {
    setenv("VALTO_DEBUG_LOG", "2", 1);
    ASSERT_EQ(::mkfifo(LogFile().c_str(), 0600), 0);
    CDebugLog log("dokubix debug");
    log.BufferText("early");
    log.Trace("lost");
    EXPECT_EQ(log.Pending(), "early\r\n");
    EXPECT_TRUE(fs::is_fifo(LogFile()));
}

} // namespace
} // namespace dokubox
