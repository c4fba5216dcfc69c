/*
 * Exercises the INI reader and writer against real files in a temporary folder. The tests put raw
 * bytes in place or go through the write functions, then read back by section and key, and in
 * places look at the file's bytes, mode and neighbours. Text outside ASCII is passed as code page
 * 932 bytes on both sides. The later tests cover what a rewrite of the whole file could lose:
 * another writer's keys, the file's mode, and a file that a symbolic link points to.
 */
#include "platform/ini_file.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {

// The members are built in the order they are declared, so dir_ has to stay before path_, whose
// initialiser asks it for a file name.
class IniFileTest : public ::testing::Test {
protected:
    // Binary mode keeps "\r\n" and "\n" as given; the temporary stream closes at the end of the
    // statement, so the bytes are on file before the next read.
    void write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    test_support::TempDir dir_{"ini-test"};
    std::string path_ = dir_.file("a.ini");
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesDefault) {
    // Nothing has been written yet, so these two reads meet a missing file; the two after the
    // write meet a missing section and a missing key.
    EXPECT_EQ(readIniString(path_, "WINDOW", "TOPMOST", "x"), "x");
    EXPECT_EQ(readIniInt(path_, "WINDOW", "TOPMOST", 7), 7);
    write("[WINDOW]\r\nTOPMOST=1\r\n");
    EXPECT_EQ(readIniString(path_, "INIT", "TOPMOST", "d"), "d");
    EXPECT_EQ(readIniString(path_, "WINDOW", "MINIMIZE", "d"), "d");
}

TEST_F(IniFileTest, ReadsWithTheProfileRules) {
    // Line ends are mixed on purpose, and the key is lower case with blanks around it. "12abc"
    // reads as 12 because digits count up to the first other character, while "x1" starts with
    // none and gives the default.
    write("; comment\n[Window]\r\n  topmost = 12abc \r\nQ=\"quoted value\"\r\nHex=0x1F\r\n"
          "Neg=-3\r\nBad=x1\r\n[Other]\nTOPMOST=99\n");
    EXPECT_EQ(readIniInt(path_, "WINDOW", "TOPMOST", 0), 12);
    EXPECT_EQ(readIniString(path_, "window", "Q", ""), "quoted value");
    EXPECT_EQ(readIniInt(path_, "Window", "Hex", 0), 31);
    EXPECT_EQ(readIniInt(path_, "Window", "Neg", 0), -3);
    EXPECT_EQ(readIniInt(path_, "Window", "Bad", 5), 5);
    EXPECT_EQ(readIniInt(path_, "Other", "TOPMOST", 0), 99);
}

TEST_F(IniFileTest, WritesReplacesAndRemovesInCodePage932) {
    const std::string section = sjis("設定");
    const std::string key = sjis("表示");
    ASSERT_TRUE(writeIniString(path_, section, key, sjis("ソフト")));
    ASSERT_TRUE(writeIniString(path_, "INIT", "ALLOW_DUP", "0"));
    ASSERT_TRUE(writeIniString(path_, section, "Other", "2"));
    // Replaces the first value in place of adding a second line, which is why the section still
    // counts two keys below.
    ASSERT_TRUE(writeIniString(path_, section, key, sjis("予定表")));
    EXPECT_EQ(readIniString(path_, section, key, ""), sjis("予定表"));
    EXPECT_EQ(readIniString(path_, section, "other", ""), "2");
    EXPECT_EQ(readIniInt(path_, "INIT", "ALLOW_DUP", 1), 0);
    EXPECT_EQ(iniSectionKeys(path_, section).size(), 2u);

    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);

    // Keys that differ in the second byte of a double-byte character only.
    ASSERT_TRUE(writeIniString(path_, "INIT", sjis("ア"), "a"));
    // In code page 932 the two keys are the bytes 83 41 and 83 61, whose second bytes are ASCII
    // "A" and "a". Folding case byte by byte would make them one key and overwrite "a" with "di".
    ASSERT_TRUE(writeIniString(path_, "INIT", sjis("ヂ"), "di"));
    EXPECT_EQ(readIniString(path_, "init", sjis("ア"), ""), "a");
    // ALLOW_DUP and the two katakana keys.
    EXPECT_EQ(iniSectionKeys(path_, "INIT").size(), 3u);

    ASSERT_TRUE(removeIniKey(path_, section, key));
    EXPECT_EQ(readIniString(path_, section, key, "gone"), "gone");
    ASSERT_TRUE(removeIniSection(path_, section));
    EXPECT_EQ(readIniString(path_, section, "Other", "gone"), "gone");
    EXPECT_EQ(readIniInt(path_, "INIT", "ALLOW_DUP", 1), 0);
}

namespace {

// Writes keys prefix0 .. prefix999; the number of writes that failed.
int writeKeys(const std::string& path, const std::string& prefix) {
    int failed = 0;
    for (int i = 0; i < 1000; ++i) {
        if (!writeIniString(path, "KEYS", prefix + std::to_string(i), std::to_string(i)))
            ++failed;
    }
    return failed;
}

} // namespace

TEST_F(IniFileTest, ConcurrentWritersKeepEveryAcknowledgedWrite) {
    // Two processes on one file, two threads of one process on another.
    const pid_t child = ::fork();
    // The child leaves by _exit, so it runs neither the rest of the test nor the destructors of
    // the fixture it shares with the parent.
    if (child == 0)
        ::_exit(writeKeys(path_, "child") == 0 ? 0 : 1);
    EXPECT_EQ(writeKeys(path_, "parent"), 0);
    // Starts as a value that does not read as a normal exit, so a failed fork or wait fails the
    // check below.
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string shared = dir_.file("threads.ini");
    // Each thread writes an element of its own, and both are read after the joins, so the counts
    // need no lock.
    int failed[2] = {};
    std::thread first([&] { failed[0] = writeKeys(shared, "first"); });
    std::thread second([&] { failed[1] = writeKeys(shared, "second"); });
    first.join();
    second.join();
    EXPECT_EQ(failed[0] + failed[1], 0);

    // 2 writers times 1000 distinct keys. A writer that saved a copy read before the other's
    // change would drop keys here though every write had reported success.
    EXPECT_EQ(iniSectionKeys(path_, "KEYS").size(), 2000u);
    EXPECT_EQ(iniSectionKeys(shared, "KEYS").size(), 2000u);
    EXPECT_EQ(readIniString(path_, "KEYS", "child999", ""), "999");
    EXPECT_EQ(readIniString(shared, "KEYS", "second0", ""), "0");
}

TEST_F(IniFileTest, WritingKeepsTheModeAndNeverFollowsALinkPlantedBesideTheFile) {
    write("[A]\r\nB=1\r\n");
    ::chmod(path_.c_str(), 0600);
    const std::string victim = dir_.file("victim");
    std::ofstream(victim) << "precious";
    // The names a writer of the process could have used beside the file.
    const std::string pid = std::to_string(::getpid());
    for (const std::string& name : {path_ + ".tmp" + pid, path_ + ".tmp", path_ + "~"})
        ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);

    // Both ways of changing the file are tried, since each has to write it anew with the links in
    // place.
    ASSERT_TRUE(writeIniString(path_, "A", "C", "2"));
    ASSERT_TRUE(removeIniKey(path_, "A", "B"));
    EXPECT_EQ(readIniString(path_, "A", "C", ""), "2");
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::ifstream in(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "precious");
}

} // namespace platform
