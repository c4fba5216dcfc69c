#include "dokubox/server/util/debug_log.h"

#include "platform/testing/temp_dir.h"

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
    std::string ReadLog() const {
        std::ifstream in(root / "dokubix debug", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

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
    EXPECT_EQ(log.OutputPath(), (root / "dokubix debug").string());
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

TEST_F(DebugLogTest, BadLevelValuesCountAsZero) {
    for (const char* value : {"", "x", "-1", "2x"}) {
        setenv("VALTO_DEBUG_LOG", value, 1);
        EXPECT_EQ(CDebugLog("c").Level(), 0) << value;
    }
}

TEST_F(DebugLogTest, UnwritableOutputDropsEntryButKeepsPending) {
    setenv("VALTO_DEBUG_LOG", "2", 1);
    fs::create_directory(root / "dokubix debug"); // a folder where the file should be
    CDebugLog log("dokubix debug");
    log.BufferText("early");
    log.Trace("lost");
    EXPECT_EQ(log.Pending(), "early\r\n");
}

// A FIFO at the log's path used to block the program at its first entry.
TEST_F(DebugLogTest, AnythingButARegularFileAtThePathIsLeftAlone) {
    setenv("VALTO_DEBUG_LOG", "2", 1);
    ASSERT_EQ(::mkfifo((root / "dokubix debug").c_str(), 0600), 0);
    CDebugLog log("dokubix debug");
    log.BufferText("early");
    log.Trace("lost");
    EXPECT_EQ(log.Pending(), "early\r\n");
    EXPECT_TRUE(fs::is_fifo(root / "dokubix debug"));
}

} // namespace
} // namespace dokubox
