// The version list of the update, without a window: its lines, and which
// files of the server's list are newer than the installed ones.

#include "dokubox/shell/app/update/version_check.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dokubox {
namespace {

TEST(VersionList, LinesBecomeEntriesInsideTheProgramFolderOnly) {
    const auto list = ParseVersionList("a.dat=1002\r\nnoequals\n\n../evil=5\n/etc/passwd=5\n"
                                       "sub/b.dat=5\nlast=7",
                                       "/prog");
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].listedPath, "a.dat");
    EXPECT_EQ(list[0].localPath, "/prog/a.dat");
    EXPECT_EQ(list[0].fileName, "a.dat");
    EXPECT_EQ(std::atoi(list[0].version.c_str()), 1002);
    EXPECT_EQ(list[1].listedPath, "noequals") << "a line without = is path and version";
    EXPECT_EQ(list[1].version, "noequals");
    for (std::size_t i : {2u, 3u, 4u}) {
        EXPECT_EQ(list[i].localPath, "") << list[i].listedPath << " is not one element";
    }
    EXPECT_EQ(list[5].listedPath, "last");
    EXPECT_EQ(list[5].version, "7");
}

TEST(VersionList, NewerMeansAHigherNumberThanTheInstalledOneOr1000) {
    const auto installed =
        ParseVersionList("A.DAT=1001\nb.dat=999\nc.dat=1000\nd.dat=x\n", "/prog");
    const auto server = ParseVersionList("a.dat=1002\n"   // same file, other letter case
                                         "b.dat=1000\n"   // 999 < 1000 as numbers
                                         "c.dat=0999\n"   // older
                                         "d.dat=1\n"      // "x" counts as 0
                                         "new.dat=1001\n" // not installed: above 1000
                                         "old.dat=1000\n" // not installed: not above 1000
                                         "../evil=9999\n",
                                         "/prog");
    std::vector<std::string> names;
    for (const VersionEntry& e : NewerEntries(server, installed)) {
        names.push_back(e.listedPath);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "b.dat", "d.dat", "new.dat"}));
}

} // namespace
} // namespace dokubox
