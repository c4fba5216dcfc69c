#pragma once
// The shell's GUI tests: the real frame against the real test school server,
// with the cipher component registered, private temporary and lock folders
// and every message box recorded. Context menus are opened by right clicks
// through the window system and their items picked with the keyboard.

#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/frame/file_properties_dialog.h"
#include "dokubox/shell/app/frame/folder_frame.h"
#include "dokubox/shell/app/frame/folder_toolbar.h"
#include "dokubox/shell/app/start/start_command.h"
#include "dokubox/shell/app/views/file_list_view.h"
#include "dokubox/shell/app/views/folder_tree_view.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-server/school_server.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/testing/posted_events.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dokubox::test {

using Names = std::vector<std::string>;

inline std::string S(const char* utf8) {
    return platform::sjis(utf8);
}

// The permission bits of a file; 0 when it is not there.
inline unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Over a fixture that gives the server as Server(): the school server
// stand-in (ShellTest) or another WebDAV server.
template <class ServerFixture> class ShellTestOn : public ServerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        // The server first: its folders must stay reachable by its workers.
        ServerFixture::SetUp();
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
        dir.reset();
    }

    // The start values of a teacher of school 1 on the test server.
    std::map<std::string, std::string> TeacherValues() {
        return {
            {"ServerURL", "http://" + this->Server().HostPort()},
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

    // Nothing on the clipboard, and the pointer away from the panes: the
    // pane with the focus takes a paste.
    static void ReadyForPaste() {
        QGuiApplication::clipboard()->clear();
        QCursor::setPos(-100, -100);
    }
    // The label editor that is open now; a closed one may linger until it
    // is deleted.
    static QLineEdit* OpenEditor(const QWidget& frame) {
        for (QLineEdit* line : frame.findChildren<QLineEdit*>()) {
            if (line->isVisible()) {
                return line;
            }
        }
        return nullptr;
    }
    // The dialog's button of that text.
    static QPushButton* Button(QWidget* dialog, const char* text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8(text)) {
                return button;
            }
        }
        return nullptr;
    }

    // Expands ドクボックス and clicks the school folder, as the user does; the
    // folder's tree item (none when it is not there).
    static TreeItem ClickSchoolFolder(CFolderFrame& frame) {
        return ClickPlace(*frame.TreeView(), S("ドクボックス"), S("校内共有のフォルダ"));
    }

    // Acts on the modal dialogs that come up while `trigger` runs (a modal
    // dialog's own loop keeps the events flowing): `act` gets each new one
    // and returns true once it has closed the dialog it wanted.
    static void WhileModal(const std::function<void()>& trigger,
                           const std::function<bool(QWidget*)>& act) {
        QTimer poll;
        poll.setInterval(10);
        QWidget* seen = nullptr;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == seen || !modal->isVisible()) {
                return;
            }
            seen = modal;
            if (act(modal)) {
                poll.stop();
            }
        });
        poll.start();
        trigger();
        poll.stop();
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
    // Expands the area below the root and clicks the place in it, as the user
    // does; kNoTreeItem when the place is not there or did not get selected.
    static TreeItem ClickPlace(CFolderTreeView& tree, const std::string& area,
                               const std::string& place) {
        const TreeItem areaItem = FindChild(tree, RootItem(tree), area);
        if (areaItem == kNoTreeItem) {
            return kNoTreeItem;
        }
        tree.ItemOf(areaItem)->setExpanded(true);
        return ClickTreeItem(tree, FindChild(tree, areaItem, place));
    }
    // Clicks the item as the user does; kNoTreeItem when there is none or it
    // did not get selected.
    static TreeItem ClickTreeItem(CFolderTreeView& tree, TreeItem item) {
        if (item == kNoTreeItem) {
            return kNoTreeItem;
        }
        // Later than a double click's interval after any click before.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                          tree.visualItemRect(tree.ItemOf(item)).center(),
                          QApplication::doubleClickInterval() + 10);
        QApplication::processEvents();
        return tree.GetSelectedItem() == item ? item : kNoTreeItem;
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

    // A double click on the row in the icon view, as the user opens an
    // item: through the window, as the window system delivers it.
    static void DoubleClickRow(CFileListView& list, int row) {
        QAbstractItemView* view = list.IconView();
        view->scrollTo(view->model()->index(row, 0));
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QWindow* window = view->window()->windowHandle();
        // Far apart from the clicks before, so that they make no triple click.
        QTest::mouseDClick(window, Qt::LeftButton, {},
                           window->mapFromGlobal(view->viewport()->mapToGlobal(at)),
                           QApplication::doubleClickInterval() + 10);
    }

    // A right click as the user makes it: through the window, so that the
    // press reaches the widget under the point and opens its context menu.
    static void RightClick(QWidget* widget, QPoint at) {
        QWindow* window = widget->window()->windowHandle();
        QTest::mouseClick(window, Qt::RightButton, {},
                          window->mapFromGlobal(widget->mapToGlobal(at)));
    }
    struct ShownMenu {
        bool shown = false;
        std::vector<QString> items; // the texts, separators left out
        bool picked = false;
    };
    // Right-clicks and, once the menu is up, walks to the item `pick` with
    // the arrow keys and chooses it with Return; closes the menu with Escape
    // when there is no such enabled item (or none is asked for).
    static ShownMenu RightClickMenu(QWidget* widget, QPoint at, const char* pick = nullptr) {
        ShownMenu result;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) {
                return;
            }
            poll.stop();
            result.shown = true;
            QAction* wanted = nullptr;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    result.items.push_back(action->text());
                    if (pick != nullptr && action->text() == QString::fromUtf8(pick)) {
                        wanted = action;
                    }
                }
            }
            for (qsizetype i = 0;
                 wanted != nullptr && menu->activeAction() != wanted && i < menu->actions().size();
                 ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
            }
            result.picked = wanted != nullptr && menu->activeAction() == wanted;
            QTest::keyClick(menu, result.picked ? Qt::Key_Return : Qt::Key_Escape);
        });
        poll.start();
        RightClick(widget, at);
        poll.stop();
        // Where the closed popup gives the window its activation back, it
        // does so through the event queue: that has come by now.
        EXPECT_TRUE(platform::test_support::servePostedEvents());
        return result;
    }

    // A place to click in a pane, found when the click comes (the panes
    // change between the clicks).
    struct Spot {
        std::function<QWidget*()> widget;
        std::function<QPoint()> point;
    };
    static Spot ListItem(const CFileListView& list, const char* name) {
        return {[&list] { return list.CurrentView()->viewport(); },
                [&list, name] {
                    const QAbstractItemView* view = list.CurrentView();
                    return view->visualRect(view->model()->index(ListRow(list, name), 0)).center();
                }};
    }
    static Spot ListRowSpot(const CFileListView& list, int row) {
        return {[&list] { return list.CurrentView()->viewport(); },
                [&list, row] {
                    const QAbstractItemView* view = list.CurrentView();
                    return view->visualRect(view->model()->index(row, 0)).center();
                }};
    }
    // The server file put in the list as a binder file, as the binder
    // places list one; its row, -1 when the server has no such file.
    static int AdoptBinderDocument(CFolderController& controller, const std::string& url) {
        DavEntry entry;
        if (controller.GetDavSession().StatPath(url, entry) != kDavOk) {
            return -1;
        }
        return controller.GetListPane().Adopt(
            std::make_unique<CDavItemNode>(NODE_BINDER_DOCUMENT, entry, &controller));
    }
    // Picks "プロパティ" from the item's menu and hands the dialog it opens to
    // `use`, which closes it.
    static void WithProperties(const Spot& item,
                               const std::function<void(CFilePropertiesDialog*)>& use) {
        bool shown = false;
        WhileModal([&] { ASSERT_TRUE(RightClickMenu(item, "プロパティ").picked); },
                   [&](QWidget* modal) {
                       auto* dialog = qobject_cast<CFilePropertiesDialog*>(modal);
                       if (dialog == nullptr) {
                           return false;
                       }
                       shown = true;
                       use(dialog);
                       return true;
                   });
        EXPECT_TRUE(shown);
    }
    // A point of the list's viewport that no item covers.
    static Spot ListBlank(const CFileListView& list) {
        return {[&list] { return list.CurrentView()->viewport(); },
                [&list] {
                    const QAbstractItemView* view = list.CurrentView();
                    const QPoint at = view->viewport()->rect().bottomRight() - QPoint(5, 5);
                    EXPECT_FALSE(view->indexAt(at).isValid());
                    return at;
                }};
    }
    static void Click(const Spot& spot) {
        // Far apart from the click before, so that no two make a double click.
        QTest::mouseClick(spot.widget(), Qt::LeftButton, {}, spot.point(),
                          QApplication::doubleClickInterval() + 10);
    }
    static ShownMenu RightClickMenu(const Spot& spot, const char* pick = nullptr) {
        return RightClickMenu(spot.widget(), spot.point(), pick);
    }

    // The lines of the server's access log for requests of `method`, the
    // authentication challenges left out.
    std::vector<std::string> Requests(const std::string& method) {
        return RequestsOf(this->Server().AccessLog(), method);
    }

    // Lets the events run until cond holds; false when it did not within ms
    // (long: a loaded machine runs the sanitized server, peers and client
    // slowly, and only a failing test waits it out).
    static bool WaitFor(const std::function<bool()>& cond, int ms = 30000) {
        return QTest::qWaitFor(cond, ms);
    }

    std::optional<platform::test_support::TempDir> dir;
    std::string root;
    std::optional<platform::test_support::ScopedEnv> tmpdir, runtime;
    bool created = false;
    // Every box shown (its text, and the whole request), answered from
    // `answers` while it lasts, then with OK.
    std::vector<std::string> boxes;
    // Answers to the questions (boxes with more than an OK button), in turn
    // (then the default), and a look at each box.
    std::vector<platform::MessageBoxRequest> boxRequests;
    std::deque<int> answers;
    std::function<void(const platform::MessageBoxRequest&)> onBox;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        boxRequests.push_back(request);
        if (onBox) {
            onBox(request);
        }
        if (request.buttons == platform::BoxButtons::Ok || answers.empty()) {
            return static_cast<int>(platform::BoxOk);
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }};
};

using ShellTest = ShellTestOn<outside::SharedSchoolServerTest>;

// Runs act on the modal dialog of type T once it is up (poll every 10 ms).
// With retry, again every half second while it stays up: a dialog that was
// still settling (a file dialog reading its folder) gets the same keys again.
template <typename T> class OnModal {
public:
    explicit OnModal(std::function<void(T&)> act, bool retry = false)
        : act(std::move(act)), retry(retry) {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() ||
                (ran && since.elapsed() < kRetryAfter)) {
                return;
            }
            if (!this->retry) {
                timer.stop();
            }
            ran = true;
            since.start();
            this->act(*dialog);
        });
        timer.start();
    }
    bool ran = false;

private:
    static constexpr qint64 kRetryAfter = 500; // ms
    std::function<void(T&)> act;
    bool retry;
    QTimer timer;
    QElapsedTimer since;
};

} // namespace dokubox::test
