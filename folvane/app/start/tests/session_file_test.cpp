/*
 * Writes session files into temporary folders and reads them back, both by the module's own
 * readers and by the plain INI functions, which show what is really stored. Filled supplies the
 * values for the profile tests. Besides the round trip, the tests alter sealed values, read as
 * another user, exceed the length limit and put a link or a foreign owner in the way.
 */
#include "folvane/app/start/session_file.h"

#include "platform/base64.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane {
namespace {

using platform::sjis;
using platform::test_support::readFile;
using platform::test_support::TempDir;

SessionParameters Filled() {
    SessionParameters values;
    // Gives each key a value of its own, such as "AuthID-value", so that two keys mixed up would
    // show.
    for (const SessionKey& key : kSessionFileKeys) {
        key.Set(values, std::string(key.name) + "-value");
    }
    values.LoginPass = "pass word \"1\"";
    values.AuthPass = "dav secret";
    values.SchoolName = sjis("ヴァルト小学校");
    // Not among the session file's keys: its text must not turn up in the file.
    values.KyozaiPath = "/sw/never/written.qvx";
    return values;
}

TEST(SessionFile, WritesTheNineteenKeysInOrderWithThePasswordsSealed) {
    const TempDir dir;
    const std::string file = dir.file(kSessionFileName);
    ASSERT_TRUE(WriteSessionProfile(file, Filled()));

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(platform::iniSectionKeys(file, kSessionUserSection),
              (std::vector<std::string>{"ServerURL", "LoginID", "LoginPass", "UserType", "UserID",
                                        "ResultID", "KyozaiID", "ExID", "SchoolID", "AuthPass",
                                        "AuthID", "StudyCgi", "CgiURL", "GroupID", "SchoolName",
                                        "UserName", "Grade", "ClassID", "ServerType"}));
    const std::string text = readFile(file);
    EXPECT_EQ(text.find("pass word"), std::string::npos);
    EXPECT_EQ(text.find("dav secret"), std::string::npos);
    EXPECT_EQ(text.find("/sw/never"), std::string::npos);
    // The address is written as it was given, without a scheme added.
    EXPECT_NE(text.find("ServerURL=ServerURL-value\r\n"), std::string::npos);
    EXPECT_TRUE(platform::base64Decode(
        platform::readIniString(file, kSessionUserSection, "LoginPass", "")));

    for (const SessionKey& key : kSessionFileKeys) {
        EXPECT_EQ(ReadSessionValue(file, key.name), key.Get(Filled())) << key.name;
    }
    EXPECT_EQ(ReadSessionValue(file, "Missing"), "");
}

TEST(SessionFile, APasswordThatDoesNotOpenReadsEmpty) {
    const TempDir dir;
    const std::string file = dir.file(kSessionFileName);
    ASSERT_TRUE(WriteSessionProfile(file, Filled()));
    std::string sealed = platform::readIniString(file, kSessionUserSection, "AuthPass", "");
    // Swaps one character in the middle for another Base64 letter, so the text still decodes but
    // the sealed bytes differ.
    sealed[sealed.size() / 2] = sealed[sealed.size() / 2] == 'A' ? 'B' : 'A';
    platform::writeIniString(file, kSessionUserSection, "AuthPass", sealed);
    // A password in the clear is not passed on as it stands, since reading has to unseal it.
    platform::writeIniString(file, kSessionUserSection, "LoginPass", "pass word");
    EXPECT_EQ(ReadSessionValue(file, "AuthPass"), "");
    EXPECT_EQ(ReadSessionValue(file, "LoginPass"), "");
    EXPECT_EQ(ReadSessionValue(file, "AuthID"), "AuthID-value");

    // Another user's key opens nothing this user sealed.
    const std::string copy = readFile(file);
    platform::test_support::runUnprivileged([&copy](const std::string& folder) {
        const std::string theirs = folder + "/" + kSessionFileName;
        // The copy is written by the other user, so it passes the owner check and the plain UserID
        // reads; what fails is the unsealing.
        std::ofstream(theirs, std::ios::binary) << copy;
        EXPECT_EQ(ReadSessionValue(theirs, "UserID"), "UserID-value");
        EXPECT_EQ(ReadSessionValue(theirs, "LoginPass"), "");
    });
}

TEST(SessionFile, ValuesAreCutAtTheReadersBufferAndOnlyOwnFilesAreRead) {
    const TempDir dir;
    const std::string file = dir.file(kSessionFileName);
    ASSERT_TRUE(WriteSessionOpenPath(file, std::string(1100, 'p')));
    EXPECT_EQ(ReadSessionOpenPath(file), std::string(1023, 'p'));
    // The last character takes two bytes in code page 932, making 1024 in total; a cut at 1023
    // would split it, so it goes whole.
    ASSERT_TRUE(WriteSessionOpenPath(file, std::string(1022, 'p') + sjis("表")));
    EXPECT_EQ(ReadSessionOpenPath(file), std::string(1022, 'p'));

    const std::string link = dir.file("link.ini");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    EXPECT_EQ(ReadSessionOpenPath(link), "");
    EXPECT_FALSE(WriteSessionOpenPath(link, "/tmp/x.qvx"));
    // Giving a file to another user takes root. Root could still open it, so the empty result
    // comes from the owner check.
    if (platform::test_support::runsAsRoot()) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        EXPECT_EQ(ReadSessionOpenPath(file), "");
        EXPECT_FALSE(WriteSessionProfile(file, Filled()));
    }
}

} // namespace
} // namespace folvane
