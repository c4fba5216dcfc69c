/*
 * Pins down the server URLs that CServerPathBuilder makes from the controller's start values. Each
 * test sets the values on a controller and asks its builder for paths, which are compared as whole
 * strings. An empty string is the builder's answer when a place does not exist or an id is
 * unusable, so the tests check for it as a proper result.
 */
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "platform/text.h"
#include "service/text/path_util.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

// A URL that does not parse becomes a default ServerAddress instead of failing, which the test of
// the empty server address relies on.
StartValues Values(const std::string& serverUrl, int schoolId, int serverType = 0,
                   int groupId = 0) {
    StartValues values;
    values.server = service::ServerAddress::Parse(serverUrl).value_or(service::ServerAddress());
    values.schoolId = schoolId;
    values.serverType = serverType;
    values.groupId = groupId;
    return values;
}

TEST(ServerPathBuilder, BuildsTheServerLayout) {
    CFolderController controller;
    // School id 12 goes into most paths; group id 7 shows up only in the municipality path, as
    // 100007 for server type 1.
    controller.SetStartValues(Values("http://s", 12, 1, 7));
    const CServerPathBuilder& paths = controller.GetPathBuilder();
    const struct {
        const char* what;
        std::string path;
        const char* expected;
    } cases[] = {
        {"school shared", paths.GetSchoolSharedPath(), "http://s/dav/dx/12/typ/school/"},
        {"teacher shared", paths.GetTeacherSharedPath(), "http://s/dav/dx/12/typ/teacher/"},
        {"class box 3-2", paths.GetClassBinderPath(3, 2, ""),
         "http://s/dav/sys/12/typ/school/3/2/folvane/"},
        {"class box subfolder", paths.GetClassBinderPath(3, 2, "u1"),
         "http://s/dav/sys/12/typ/school/3/2/folvane/u1/"},
        {"personal", paths.GetPersonalFolderPath("t001"), "http://s/dav/dx/12/usr/t001/"},
        {"personal box", paths.GetPersonalBinderPath("t001", ""),
         "http://s/dav/sys/12/usr/t001/folvane/"},
        {"municipality, type 1", paths.GetMunicipalitySharedPath(),
         "http://s/dav/dx/100007/typ/teacher"},
        {"resource room", paths.GetResourceRoomPath(), "http://s/dav/pub/12/typ/school"},
        {"area 3", paths.GetAreaBase(3), "http://s/dav/dx/"},
        {"area 4", paths.GetAreaBase(4), ""},
        {"area -1", paths.GetAreaBase(-1), ""},
    };
    // The trailing slash is part of the comparison: the municipality and resource room paths have
    // none, the other folders do.
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, c.expected) << c.what;
    }
}

TEST(ServerPathBuilder, MunicipalityFormFollowsTheServerType) {
    const struct {
        int serverType;
        const char* expected;
    } cases[] = {{1, "http://s/dav/dx/100007/typ/teacher"},
                 {2, "http://s/dav/dx/0/typ/teacher"},
                 {0, ""},
                 {3, ""},
                 {4, ""}};
    // Group id 7 is passed each time, yet type 2 gives 0 in its place and types 0, 3 and 4 give no
    // path.
    for (const auto& c : cases) {
        CFolderController controller;
        controller.SetStartValues(Values("http://s", 12, c.serverType, 7));
        EXPECT_EQ(controller.GetPathBuilder().GetMunicipalitySharedPath(), c.expected)
            << c.serverType;
    }
}

// Without a server address (a ServerURL that names no server) there is no
// place at all.
TEST(ServerPathBuilder, RootNameAndEmptyServerAddress) {
    CFolderController controller;
    StartValues values = Values("http://s", 5);
    // Replaces the "dav" element of the default layout.
    values.davRootName = "store";
    controller.SetStartValues(values);
    EXPECT_EQ(controller.GetPathBuilder().GetSchoolSharedPath(), "http://s/store/dx/5/typ/school/");
    // An empty URL, a space in the host and port 0 all leave no server; the school id and root
    // name stay valid, so the empty paths come from the address alone.
    for (const char* server : {"", "http://a b", "http://s:0"}) {
        values.server = Values(server, 5).server;
        controller.SetStartValues(values);
        EXPECT_EQ(controller.GetPathBuilder().GetSchoolSharedPath(), "") << server;
        EXPECT_EQ(controller.GetPathBuilder().GetAreaBase(3), "") << server;
    }
}

TEST(ServerPathBuilder, IdsThatWouldAddPathElementsGiveNoPath) {
    CFolderController controller;
    controller.SetStartValues(Values("http://s", 12));
    const CServerPathBuilder& paths = controller.GetPathBuilder();
    // Covers the empty id, the dot names, both separators and a control character, each of which
    // could change the path's structure.
    for (const char* id : {"", ".", "..", "a/b", "a\\b", "a\x01"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(paths.GetPersonalFolderPath(id), "");
        EXPECT_EQ(paths.GetPersonalBinderPath(id, ""), "");
    }
    // An empty subfolder is allowed and means the class box itself, but a given one is checked
    // like an id.
    EXPECT_EQ(paths.GetClassBinderPath(3, 2, "../x"), "");
    // The second byte of a double-byte character is no backslash.
    EXPECT_TRUE(service::IsSafePathElement(platform::sjis("表")));
    // In Shift_JIS this character is 0x95 0x5C, and both bytes must reach the path unchanged.
    EXPECT_EQ(paths.GetPersonalFolderPath(platform::sjis("表")),
              "http://s/dav/dx/12/usr/" + platform::sjis("表") + "/");
}

} // namespace
} // namespace dokubox
