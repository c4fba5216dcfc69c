#pragma once
// Shared parts of the model tests: a private temporary and lock folder per
// test, WebDAV entries, and a folder whose listing the test writes.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/server/dav/dav_session.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace dokubox::test {

// A controller with the fake tree, list and frame attached.
struct ControllerWithViews {
    ControllerWithViews() {
        controller.SetTreeView(&tree);
        controller.SetListView(&list);
        controller.SetOwnerWindow(&frame);
    }
    CFolderController controller;
    FakeTree tree;
    FakeList list;
    FakeFrame frame;
};

// Points TMPDIR and XDG_RUNTIME_DIR at a fresh folder for the test's life.
class PrivateFolders {
public:
    PrivateFolders() {
        std::filesystem::create_directories(root + "/tmp");
        std::filesystem::create_directories(root + "/run");
    }

private:
    platform::test_support::TempDir dir{"dokubox-model-test"};

public:
    const std::string root = dir.path();

private:
    platform::test_support::ScopedEnv tmpdir{"TMPDIR", root + "/tmp"};
    platform::test_support::ScopedEnv runtime{"XDG_RUNTIME_DIR", root + "/run"};
};

// The request lines of one method in a server's access log; the challenge
// that precedes each authenticated request is left out.
inline std::vector<std::string> RequestsOf(const std::vector<std::string>& accessLog,
                                           const std::string& method) {
    std::vector<std::string> lines;
    for (const std::string& line : accessLog) {
        if (line.find("\"" + method + " ") != std::string::npos &&
            line.find("\" 401 ") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Points the controller at school 12 of the server ("host:port") and signs
// the user in: a teacher (user type 1) or a pupil (2) with that WebDAV login.
inline void SignInToServer(CFolderController& controller, const std::string& hostPort,
                           const std::string& account, const std::string& password, bool teacher) {
    StartValues values = controller.GetStartValues();
    values.server = *service::ServerAddress::Parse("http://" + hostPort);
    values.schoolId = 12;
    controller.SetStartValues(values);
    controller.GetDavSession().SetServerHost(hostPort);
    controller.GetProfile().SetAuthCredentials(account, password);
    controller.SetUserProfile(teacher ? "1" : "2", "t", "p", "T", "1", "1");
}

inline DavEntry MakeEntry(const std::string& name, bool folder, std::uint64_t size = 0) {
    DavEntry entry;
    entry.flags = folder ? 1 : 0;
    entry.size = static_cast<decltype(entry.size)>(size);
    entry.creationTime = 1000;
    entry.modifiedTime = 2000;
    name.copy(entry.name, sizeof(entry.name) - 1);
    return entry;
}

// A server folder whose listing the test sets; not fixed unless asked, so
// its listings are sorted before the merge.
class ScriptedFolder : public CDavFolderNode {
public:
    ScriptedFolder(std::string name, std::string path, CFolderController* owner, bool fixed = false)
        : CDavFolderNode(NODE_SCHOOL_SHARED, std::move(name), std::move(path), owner) {
        if (!fixed) {
            ChangeFlags(NODE_FLAG_FIXED, 0);
        }
    }
    DavEntryList listing;
    int status = 0;

protected:
    int ReadListing(DavEntryList& entries) override {
        entries = listing;
        return status;
    }
};

} // namespace dokubox::test
