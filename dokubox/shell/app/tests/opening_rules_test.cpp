// The rules behind opening server files and the version check, without a
// window: where a file goes by its name, the program of an association
// command, and which files of an update list are newer.

#include "dokubox/shell/app/program_start.h"
#include "dokubox/shell/app/server_file_opener.h"
#include "dokubox/shell/app/version_check.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace dokubox {
namespace {

TEST(OpeningRoute, TheEndOfThePathDecidesAndOfficeNeedsAProgram) {
    const std::set<std::string> withProgram = {".PPT", ".pptx", ".xls", ".doc", ".docx"};
    const std::function<bool(std::string_view)> has = [&](std::string_view ext) {
        return withProgram.count(std::string(ext)) > 0;
    };
    const std::function<bool(std::string_view)> none = [](std::string_view) { return false; };
    struct Case {
        const char* path;
        bool programs;
        FileRoute route;
        const char* extension;
    };
    const Case cases[] = {
        {"http://h/dav/a.qvx", true, FileRoute::Binder, ""},
        {"http://h/dav/a.QVX", true, FileRoute::Browser, ""}, // letter case counts for binders
        {"http://h/dav/c.PPT", true, FileRoute::Office, ".PPT"},
        {"http://h/dav/c.PPT", false, FileRoute::Browser, ""},
        {"http://h/dav/d.pptx", true, FileRoute::Office, ".pptx"}, // by its last five
        {"http://h/dav/d.docx", true, FileRoute::Office, ".docx"},
        {"http://h/dav/d.docx", false, FileRoute::Browser, ""},
        {"http://h/dav/e.xlsx", true, FileRoute::Browser, ""}, // ".xlsx" has no program here
        {"http://host/x", true, FileRoute::Browser, ""},
        {"http://h/dav/page.html", true, FileRoute::Browser, ""},
        {"http://h/dav/ppt", true, FileRoute::Browser, ""},
    };
    for (const Case& c : cases) {
        const ServerFileRoute r = RouteOfServerFile(c.path, c.programs ? has : none);
        EXPECT_EQ(r.route, c.route) << c.path << " programs " << c.programs;
        EXPECT_EQ(r.officeExtension, c.extension) << c.path;
    }
}

TEST(AssociationCommand, TheProgramIsTheTextBeforeTheFirstQuote) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/viewer/run \"%1\"", "/opt/viewer/run"},
        {"\"/opt/my viewer/run\" \"%1\"", "\"/opt/my viewer/run\" \"%1\""}, // begins with a quote
        {"/opt/viewer/run %1", "/opt/viewer/run %1"},                       // no quote at all
        {"/opt/viewer/run\"%1\"", "/opt/viewer/run"},                       // no blank to drop
        {"", ""},
    };
    for (const auto& [command, program] : cases) {
        EXPECT_EQ(ProgramOfCommand(command), program) << command;
    }
}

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
