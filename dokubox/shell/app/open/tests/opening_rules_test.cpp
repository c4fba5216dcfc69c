// The rules behind opening server files, without a window: where a file goes
// by its name, and the program of an association command.

#include "dokubox/shell/app/open/program_start.h"
#include "dokubox/shell/app/open/server_file_opener.h"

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

} // namespace
} // namespace dokubox
