#include "platform/ini_file.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <fstream>

#include <gtest/gtest.h>

using namespace platform;

class IniFileTest : public ::testing::Test {
protected:
    void write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    test_support::TempDir dir_{"ini-test"};
    std::string path_ = dir_.file("a.ini");
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesDefault) {
    EXPECT_EQ(readIniString(path_, "WINDOW", "TOPMOST", "x"), "x");
    EXPECT_EQ(readIniInt(path_, "WINDOW", "TOPMOST", 7), 7);
    write("[WINDOW]\r\nTOPMOST=1\r\n");
    EXPECT_EQ(readIniString(path_, "INIT", "TOPMOST", "d"), "d");
    EXPECT_EQ(readIniString(path_, "WINDOW", "MINIMIZE", "d"), "d");
}

TEST_F(IniFileTest, ReadsWithTheProfileRules) {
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
    ASSERT_TRUE(writeIniString(path_, section, key, sjis("予定表")));
    EXPECT_EQ(readIniString(path_, section, key, ""), sjis("予定表"));
    EXPECT_EQ(readIniString(path_, section, "other", ""), "2");
    EXPECT_EQ(readIniInt(path_, "INIT", "ALLOW_DUP", 1), 0);
    EXPECT_EQ(iniSectionKeys(path_, section).size(), 2u);

    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);

    ASSERT_TRUE(removeIniKey(path_, section, key));
    EXPECT_EQ(readIniString(path_, section, key, "gone"), "gone");
    ASSERT_TRUE(removeIniSection(path_, section));
    EXPECT_EQ(readIniString(path_, section, "Other", "gone"), "gone");
    EXPECT_EQ(readIniInt(path_, "INIT", "ALLOW_DUP", 1), 0);
}
