#pragma once
// The shell's GUI tests: the real frame against the real test school server,
// with the cipher component registered, private temporary and lock folders
// and every message box recorded.

#include "dokubox/shell/app/file_list_view.h"
#include "dokubox/shell/app/folder_frame.h"
#include "dokubox/shell/app/folder_tree_view.h"
#include "dokubox/shell/app/start_command.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-server/school_server.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace dokubox::test {

using Names = std::vector<std::string>;

inline std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

class ShellTest : public outside::SchoolServerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        // The server first: its folders must stay reachable by its workers.
        SchoolServerTest::SetUp();
        dir.emplace("dokubox-shell-test");
        root = dir->path();
        std::filesystem::create_directories(root + "/tmp");
        std::filesystem::create_directories(root + "/run");
        tmpdir.emplace("TMPDIR", root + "/tmp");
        runtime.emplace("XDG_RUNTIME_DIR", root + "/run");
    }
    void TearDown() override {
        runtime.reset();
        tmpdir.reset();
        SchoolServerTest::TearDown();
        dir.reset();
    }

    // The start values of a teacher of school 1 on the test server.
    std::map<std::string, std::string> TeacherValues() {
        return {
            {"ServerURL", "http://" + Server().HostPort()},
            {"CgiURL", "dr=D,user=U,retrv=R,study=S"},
            {"SchoolName", S("みどり小学校")},
            {"UserType", "1"},
            {"UserName", S("山田")},
            {"LoginID", "t1"},
            {"LoginPass", "pw"},
            {"AuthID", outside::SchoolServer::kTeacher},
            {"AuthPass", outside::SchoolServer::kTeacherPassword},
            {"SchoolID", "1"},
            {"ServerType", "0"},
            {"GroupID", "0"},
            {"Mode", "0"},
            {"UserID", "T0001"},
        };
    }
    std::map<std::string, std::string> PupilValues() {
        auto values = TeacherValues();
        values["UserType"] = "2";
        values["UserName"] = S("佐藤");
        values["AuthID"] = outside::SchoolServer::kPupil;
        values["AuthPass"] = outside::SchoolServer::kPupilPassword;
        values["ClassID"] = "2";
        values["Grade"] = "3";
        return values;
    }
    std::string WriteStartFile(const std::map<std::string, std::string>& values,
                               const std::string& name = "start.kSR3kdb") {
        CValtoCrypt file(kStartFileMagic);
        file.values = values;
        const std::string path = root + "/" + name;
        EXPECT_TRUE(file.Write(path));
        return path;
    }
    // A frame created on the values; shown, so that clicks reach it.
    std::unique_ptr<CFolderFrame> Open(const std::map<std::string, std::string>& values) {
        auto frame = std::make_unique<CFolderFrame>();
        created = frame->Create(WriteStartFile(values));
        frame->show();
        QApplication::processEvents();
        return frame;
    }

    static Names ChildNames(const CFolderTreeView& tree, TreeItem item) {
        Names names;
        for (TreeItem child = tree.GetFirstChildItem(item); child != kNoTreeItem;
             child = tree.GetNextSiblingItem(child)) {
            names.push_back(tree.GetItemNode(child)->GetName());
        }
        return names;
    }
    static TreeItem FindChild(const CFolderTreeView& tree, TreeItem item, const std::string& name) {
        for (TreeItem child = tree.GetFirstChildItem(item); child != kNoTreeItem;
             child = tree.GetNextSiblingItem(child)) {
            if (tree.GetItemNode(child)->GetName() == name) {
                return child;
            }
        }
        return kNoTreeItem;
    }
    static TreeItem RootItem(const CFolderTreeView& tree) {
        return tree.topLevelItemCount() > 0 ? tree.ItemId(tree.topLevelItem(0)) : kNoTreeItem;
    }
    static Names ListNames(const CFileListView& list) {
        Names names;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            names.push_back(list.GetItemNode(i) ? list.GetItemNode(i)->GetName() : "<gone>");
        }
        return names;
    }
    static int ListRow(const CFileListView& list, const std::string& name) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItemNode(i) && list.GetItemNode(i)->GetName() == name) {
                return i;
            }
        }
        return -1;
    }

    std::optional<platform::test_support::TempDir> dir;
    std::string root;
    std::optional<platform::test_support::ScopedEnv> tmpdir, runtime;
    bool created = false;
    std::vector<std::string> boxes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return platform::BoxOk;
    }};
};

} // namespace dokubox::test
