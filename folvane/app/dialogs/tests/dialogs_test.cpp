// The binder's small dialogs, driven by clicks and keys as a user does.

#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/dialogs/folder_client_wait_dialog.h"
#include "folvane/app/dialogs/location_dialogs.h"
#include "folvane/app/dialogs/wait_box.h"
#include "folvane/messages/message_by_kind.h"

#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/testing/posted_messages.h"
#include "platform/testing/xvfb_server.h"
#include "platform/text.h"
#include "platform/window_directory/window_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <vector>

namespace folvane {
namespace {

using platform::sjis;

using test::ClickButton;
using test::RunWith;

// Runs every kind in the table through ShowMessageByKind, with a handler answering in place of the
// box, and checks the request the handler receives.
TEST(MessageByKind, IconAndButtonsByKind) {
    struct Case {
        MessageKind kind;
        platform::BoxIcon icon;
        platform::BoxButtons buttons;
    };
    const Case cases[] = {
        {MessageKind::Information, platform::BoxIcon::Information, platform::BoxButtons::Ok},
        {MessageKind::Exclamation, platform::BoxIcon::Warning, platform::BoxButtons::Ok},
        {MessageKind::Stop, platform::BoxIcon::Error, platform::BoxButtons::Ok},
        {MessageKind::YesNo, platform::BoxIcon::Question, platform::BoxButtons::YesNo},
        {MessageKind::YesNoCancel, platform::BoxIcon::Question, platform::BoxButtons::YesNoCancel},
        {MessageKind::Plain, platform::BoxIcon::None, platform::BoxButtons::Ok},
    };
    for (const Case& c : cases) {
        std::vector<platform::MessageBoxRequest> seen;
        // The handler lives for one round of the loop and writes to that round's `seen`, so each
        // case counts only its own requests.
        platform::ScopedMessageBoxHandler handler([&](const platform::MessageBoxRequest& r) {
            seen.push_back(r);
            return platform::BoxNo;
        });
        // BoxNo is no answer of an OK-only box, so getting it back for those kinds too shows that
        // the handler's result is passed on unchanged.
        EXPECT_EQ(ShowMessageByKind(c.kind, sjis("テキスト")), platform::BoxNo);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].icon, c.icon) << static_cast<int>(c.kind);
        EXPECT_EQ(seen[0].buttons, c.buttons) << static_cast<int>(c.kind);
        EXPECT_EQ(seen[0].text, sjis("テキスト"));
        EXPECT_EQ(seen[0].caption, sjis("フォルヴァン"));
    }
}

// Counts the paints of the wait box while its window is exposed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(int& count) : count_(count) {}

protected:
    // Installed on the application, the filter sees a paint before the box handles it. It must
    // return false, or the box would never get the event and never draw. Paints of a window not
    // yet exposed are left out, since they do not reach the screen.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && widget != nullptr &&
            widget->objectName() == "waitBox" && widget->windowHandle() != nullptr &&
            widget->windowHandle()->isExposed()) {
            ++count_;
        }
        return false;
    }

private:
    // Refers to the test's own counter, which therefore has to outlive the watch.
    int& count_;
};

TEST(WaitBox, ShowsItsTextCentredOnThePrimaryScreen) {
    CWaitDlgBox box;
    // An empty text makes Show fall back to its standard sentence, which the title check below
    // expects.
    ASSERT_EQ(box.Show(""), 0);
    QWidget* window = box.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), platform::qsjis("しばらくおまちください"));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // On a 1024 x 768 screen the box lies at (1024 - 600) / 2 = 212 and (768 - 90) / 2 = 339.
    EXPECT_EQ(window->geometry(),
              QRect((screen.width() - 600) / 2, (screen.height() - 90) / 2, 600, 90));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    // The text is drawn in black in the middle, nowhere near the edges.
    const QImage picture = window->grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 64) {
                ++dark;
                EXPECT_TRUE(x > 100 && x < 500 && y > 20 && y < 70) << x << "," << y;
            }
        }
    }
    // A blank box would pass the position check in the loop, having no dark pixel to test; this
    // count makes it fail.
    EXPECT_GT(dark, 100);

    // A second Show deletes the first box before making its own, so `window` is dangling from here
    // on and the box is asked for again through Window().
    ASSERT_EQ(box.Show(sjis("サムネイルの準備中です")), 0);
    EXPECT_EQ(box.Window()->windowTitle(), platform::qsjis("サムネイルの準備中です"));
    box.DestroyWindow();
    EXPECT_EQ(box.Window(), nullptr);
}

// On a desktop the window manager maps a shown window some moments later,
// and a window is drawn only once it is mapped and exposed. Here the test is
// the window manager: it holds the maps of top-level windows and maps the box
// only once the start goes on serving events after the show.
TEST(WaitBox, IsDrawnBeforeTheStartGoesOnWhenTheWindowManagerMapsItLate) {
    // Taking the window manager's part affects the whole display, so the test goes on only when
    // the helper reports its virtual screen.
    if (!platform::test_support::onVirtualScreen(1024, 768)) {
        return;
    }
    // A connection apart from Qt's is needed: X redirects the map requests of other clients, not
    // those of the client that selected the redirect. Closing it at the end of the test also drops
    // the redirect.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> manager(
        xcb_connect(nullptr, nullptr), xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(manager.get()), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(manager.get())).data->root;
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // Only one client at a time may hold this redirect on a root window. The checked request
    // brings the refusal back here, so a window manager already running fails the test at once.
    ASSERT_EQ(xcb_request_check(manager.get(),
                                xcb_change_window_attributes_checked(manager.get(), root,
                                                                     XCB_CW_EVENT_MASK, &redirect)),
              nullptr);

    // Qt serves events once inside a show of a splash-like window; the map
    // comes at the round after that.
    bool mapped = false;
    // The inner timer starts only when the outer one fires, which puts the map one round later.
    // That round comes from the event loop in WaitUntilDrawn; without it Show would return with
    // `mapped` still false.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == "waitBox") {
                    xcb_map_window(manager.get(), static_cast<xcb_window_t>(window->winId()));
                    // xcb buffers its requests. Unflushed, the map would not reach the server, and
                    // the box would wait out its full second.
                    xcb_flush(manager.get());
                    mapped = true;
                }
            }
        });
    });
    int paintsOnScreen = 0;
    PaintWatch watch(paintsOnScreen);
    // The box's window exists only inside Show, so the filter goes on the application beforehand.
    qApp->installEventFilter(&watch);

    CWaitDlgBox box;
    ASSERT_EQ(box.Show(sjis("フォルヴァンを起動しています…")), 0);
    // Removed before the checks, so that only paints made while Show was running are counted.
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(box.Window()->windowHandle()->isExposed());
    EXPECT_GE(paintsOnScreen, 1);
}

TEST(LocationDialogs, EachButtonGivesItsChoice) {
    struct Case {
        bool withOverwrite;
        int button;
        int result;
        int choice;
    };
    // 77 marks a choice nobody made. After Cancel (button 2) the dialog without overwrite still
    // holds 77, while the one with overwrite holds kSaveOnComputer, because it resets the choice
    // as it opens.
    const Case cases[] = {
        {false, 1, 1, kSaveOnComputer}, {false, 1051, 1, kSaveOnServer}, {false, 2, 2, 77},
        {true, 1, 1, kSaveOnComputer},  {true, 1051, 1, kSaveOnServer},  {true, 1052, 1, 200},
        {true, 2, 2, kSaveOnComputer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.withOverwrite) {
            CSelectLocationBox dialog;
            dialog.m_choice = 77; // 0 again once it is up
            EXPECT_EQ(RunWith<CLocationDialog>(dialog, [&](auto& d) { ClickButton(d, c.button); }),
                      c.result);
            EXPECT_EQ(dialog.m_choice, c.choice);
            EXPECT_EQ(dialog.windowTitle(), platform::qsjis("ほぞん"));
        } else {
            CSelectlocation2 dialog;
            dialog.m_choice = 77;
            EXPECT_EQ(RunWith<CLocationDialog>(dialog, [&](auto& d) { ClickButton(d, c.button); }),
                      c.result);
            EXPECT_EQ(dialog.m_choice, c.choice);
            // The variant without overwrite must not merely hide button 1052 but lack it.
            EXPECT_EQ(dialog.findChild<QPushButton*>("button1052"), nullptr);
        }
    }
    CSelectlocation2 dialog;
    EXPECT_EQ(
        RunWith<CLocationDialog>(dialog, [](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); }), 2);
}

// Plays the folder client with a real message window that records each close it is sent, and
// starts with the main window minimised so that a test can see it restored.
class FolderClientWait : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folderClient.open(sjis("サーバーへほぞん")));
        folderClient.setHandler(platform::kWmClose, [this](const platform::ReceivedMessage& m) {
            closes.push_back(m.wParam);
            return std::int64_t{0};
        });
        mainWindow.showMinimized();
    }

    // Answers the question; the folder client has then handled what the
    // dialog posted to it.
    int CancelAnswering(int answer) {
        platform::ScopedMessageBoxHandler handler([&](const platform::MessageBoxRequest& r) {
            questions.push_back(r.text);
            return answer;
        });
        // The result tells the two answers apart: after Yes the dialog has closed itself with 2,
        // after No it is still visible and is ended here with 1.
        const int result = RunWith<CDXwaitDlg>(dialog, [](CDXwaitDlg& d) {
            QTest::keyClick(&d, Qt::Key_Return); // does nothing
            EXPECT_TRUE(d.isVisible());
            ClickButton(d, 2);
            if (d.isVisible()) {
                d.EndDialog(1); // as the folder client's answer would
            }
        });
        // Posted messages arrive only when served. Without this, the tests expecting no close
        // would pass even if one had been posted.
        EXPECT_TRUE(platform::test_support::servePostedMessages(folderClient.handle()));
        return result;
    }

    platform::WindowHost folderClient;
    std::vector<std::uint64_t> closes;
    std::vector<std::string> questions;
    // Members are built in this order, so `known` and the main window exist before the dialog that
    // is given them. The tests set `known` only afterwards, and the dialog has to see the new
    // value.
    platform::WindowHandle known = 0;
    QWidget mainWindow;
    CDXwaitDlg dialog{known, &mainWindow};
};

// After No nothing may change: m_waiting stays 1 and no close is posted.
TEST_F(FolderClientWait, NoKeepsWaiting) {
    known = folderClient.handle();
    dialog.m_waiting = 1;
    EXPECT_EQ(CancelAnswering(platform::BoxNo), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], sjis("ファイル検索中です。ファイル検索に障害が起きたときだけキャンセ"
                                 "ルしてください。キャンセルしますか？"));
    EXPECT_EQ(dialog.m_waiting, 1);
    EXPECT_TRUE(closes.empty());
    EXPECT_EQ(dialog.windowTitle(), platform::qsjis("フォルヴァン　ファイル検索中"));
}

TEST_F(FolderClientWait, YesClosesAKnownFolderClientAtOnce) {
    known = folderClient.handle();
    dialog.m_waiting = 1;
    EXPECT_EQ(CancelAnswering(platform::BoxYes), 2);
    EXPECT_EQ(dialog.m_waiting, 0);
    ASSERT_EQ(closes.size(), 1u);
    // The parameter is recorded in 64 bits; the expected value has only the low 32 bits set, so a
    // sign-extended -1 would fail.
    EXPECT_EQ(closes[0], 0xFFFFFFFFu);
    EXPECT_FALSE(mainWindow.isMinimized());
}

// `known` stays 0 here. The folder client's window is open all the same, so a close sent to it by
// mistake would be recorded.
TEST_F(FolderClientWait, YesBeforeTheFolderClientAnsweredPostsNothing) {
    dialog.m_waiting = 1;
    EXPECT_EQ(CancelAnswering(platform::BoxYes), 2);
    EXPECT_EQ(dialog.m_waiting, 0);
    EXPECT_TRUE(closes.empty());
}

} // namespace
} // namespace folvane
