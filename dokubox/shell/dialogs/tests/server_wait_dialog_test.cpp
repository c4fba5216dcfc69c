// The server-wait dialog on real (offscreen) windows: when it shows, where,
// what ends it, and how its call reaches the user.

#include "dokubox/shell/dialogs/server_wait_dialog.h"

#include "platform/testing/fresh_process.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/posted_events.h"
#include "platform/text.h"
#include "quit_while_asking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace dokubox {
namespace {

using namespace std::chrono_literals;

// Counts the Show events of one widget.
class ShowCounter : public QObject {
public:
    // The optional onShow runs on the user-interface thread from inside the Show event, before the
    // dialog itself has handled it.
    explicit ShowCounter(QWidget* widget, std::function<void()> onShow = {})
        : onShow(std::move(onShow)) {
        widget->installEventFilter(this);
    }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            ++shows;
            if (onShow)
                onShow();
        }
        // The event is counted but not consumed, so the dialog is shown as usual.
        return false;
    }

private:
    std::function<void()> onShow;
};

// A call that runs until the test has set the flag (at most 30 s) and
// succeeds.
CServerWaitDialog::Callback Until(const std::atomic<bool>& flag) {
    // Holds the flag by reference, so the flag must outlive the call. It is atomic because the
    // test sets it on one thread while the call polls it on another.
    return [&flag](CServerWaitDialog*, void*) {
        platform::test_support::pollUntil([&flag] { return flag.load(); });
        return 1;
    };
}

class ServerWaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setGeometry(100, 80, 640, 480);
        // The dialog needs a visible owner: it is centred on it, blocks its input and gives the
        // activation back to it.
        owner.show();
    }
    QWidget owner;
};

// Covers both results of a call that ends before the show delay. The returned 7 comes back as 1,
// which shows that DoModal reports success and not the call's own value.
TEST_F(ServerWaitDialogTest, QuickCallNeverShowsAndGivesItsResult) {
    struct Case {
        int returned;
        int expected;
    } cases[] = {{7, 1}, {0, 2}};
    for (const Case& c : cases) {
        int calls = 0;
        CServerWaitDialog dialog(
            215,
            [&](CServerWaitDialog*, void* argument) {
                // The untyped argument is the address of the counter. The worker changes it, and
                // the test reads it after DoModal has waited for the worker.
                ++*static_cast<int*>(argument);
                // The call's own time, well within the two seconds.
                std::this_thread::sleep_for(c.returned ? 500ms : 10ms);
                return c.returned;
            },
            &calls);
        ShowCounter counter(&dialog);
        EXPECT_EQ(dialog.DoModal(&owner), c.expected);
        EXPECT_EQ(calls, 1);
        // A box that appeared briefly and was hidden again would pass the visibility check below,
        // so the Show events are counted too.
        EXPECT_EQ(counter.shows, 0);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The call lasts until the test has looked at the visible box, so the box has to appear by itself.
// The keys and the close are then tried while the call still runs.
TEST_F(ServerWaitDialogTest, LongCallShowsCentredAfterTwoSecondsAndIgnoresKeys) {
    std::atomic<bool> looked{false};
    CServerWaitDialog dialog(215, Until(looked), nullptr);
    dialog.SetMessage("wait");
    // Each starts as the opposite of what is expected, so a timer or callback that never ran fails
    // the test.
    bool visibleEarly = true, visibleLate = false, visibleAfterKeys = false;
    QPoint dialogCentre, ownerCentre;
    // Started before the dialog's own two seconds, this one fires first.
    QTimer::singleShot(1000, [&] { visibleEarly = dialog.isVisible(); });
    ShowCounter counter(&dialog, [&] {
        // Put off to the next round of the loop, because the box is centred a second time after
        // show() returns and would be measured too early here.
        QTimer::singleShot(0, &dialog, [&] {
            visibleLate = dialog.isVisible();
            dialogCentre = dialog.frameGeometry().center();
            ownerCentre = owner.frameGeometry().center();
            for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                // Input to the dialog itself is not filtered out, so these keys reach its own
                // handling and test that it ignores them.
                QApplication::sendEvent(&dialog, &press);
            }
            dialog.close();
            // An end the keys or the close queued would have come by now.
            EXPECT_TRUE(platform::test_support::servePostedEvents());
            visibleAfterKeys = dialog.isVisible();
            // Lets the call return, so it must follow the last look at the box.
            looked = true;
        });
    });
    // The call's success is still reported; a key or close that ended the box would have given
    // another result or left it hidden.
    EXPECT_EQ(dialog.DoModal(&owner), 1);
    EXPECT_FALSE(visibleEarly);
    EXPECT_EQ(counter.shows, 1);
    EXPECT_TRUE(visibleLate);
    EXPECT_TRUE(visibleAfterKeys);
    // Allows a few pixels, as halving odd sizes and placing the frame may round.
    EXPECT_LE((dialogCentre - ownerCentre).manhattanLength(), 4);
    EXPECT_FALSE(dialog.isVisible());
}

// Checks that a message wider than the standard line widens both the line and the box around it.
TEST_F(ServerWaitDialogTest, TheLongestMessageShowsWhole) {
    std::atomic<bool> looked{false};
    CServerWaitDialog dialog(215, Until(looked), nullptr);
    dialog.SetMessage(platform::sjis("資料室データのタイトル名を変更しています..."));
    // Taken before DoModal, which is where the box grows to fit its message.
    const int templateWidth = dialog.width();
    QLabel* line = nullptr;
    ShowCounter counter(&dialog, [&] {
        QTimer::singleShot(0, &dialog, [&] {
            // Looks for the label that has text, since the dialog gives its message line no object
            // name.
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    line = label;
            looked = true;
        });
    });
    EXPECT_EQ(dialog.DoModal(&owner), 1);
    ASSERT_NE(line, nullptr) << "the box did not show its message";
    // The label must be at least as wide as its text needs, or the end would be cut off.
    EXPECT_GE(line->width(), line->sizeHint().width());
    EXPECT_LE(line->geometry().right(), dialog.width());
    EXPECT_GT(dialog.width(), templateWidth);
}

// The box is modal before it can be seen: a filter on the application swallows input for the
// windows that existed when DoModal began.
TEST_F(ServerWaitDialogTest, OwnerTakesNoInputWhileHidden) {
    // A child of the owner, so its window is the owner and its input is blocked with it.
    QLineEdit edit(&owner);
    edit.show();
    edit.setFocus();
    std::atomic<bool> typed{false};
    CServerWaitDialog dialog(215, Until(typed), nullptr);
    // Before the dialog's own two seconds, while the call runs.
    QTimer::singleShot(300, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        // Passes through the application's event filter like real input and is dropped there; the
        // field stays empty although the key was sent straight to it.
        QApplication::sendEvent(&edit, &press);
        typed = true;
    });
    EXPECT_EQ(dialog.DoModal(&owner), 1);
    EXPECT_TRUE(edit.text().isEmpty());
    // The same kind of key after DoModal, when the filter has been removed, shows that the field
    // could take input all along.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.text(), "b") << "input flows again after the call";
}

// The dialog gives the activation back only if the owner had it when DoModal began, so the test
// first makes sure of that.
TEST_F(ServerWaitDialogTest, TheKeysGoBackToTheOwnerOnceTheBoxHasBeenUp) {
    QLineEdit edit(&owner);
    edit.show();
    owner.activateWindow();
    edit.setFocus();
    // Activation may arrive some time after the request, so it is waited for rather than read at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isActiveWindow(); }, 20000));
    std::atomic<bool> shown{false};
    CServerWaitDialog dialog(
        215,
        [&](CServerWaitDialog*, void*) {
            platform::test_support::pollUntil([&] { return shown.load(); });
            return 1;
        },
        nullptr);
    // The call ends as soon as the box is up, so this run takes the path where the box could have
    // taken the activation.
    ShowCounter counter(&dialog, [&] { shown = true; });
    EXPECT_EQ(dialog.DoModal(&owner), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.isActiveWindow(); }, 20000));
    // Activating the window is not enough: the field that had the focus must have it again, so
    // that typing goes on where it stopped.
    EXPECT_TRUE(edit.hasFocus());
}

// The call runs on a worker but its box must run on the interface thread, so the test notes the
// thread on both sides and compares them.
TEST_F(ServerWaitDialogTest, CallAsksTheUserThroughTheInterfaceThread) {
    std::thread::id boxThread;
    platform::ScopedMessageBoxHandler handler([&](const platform::MessageBoxRequest& request) {
        boxThread = std::this_thread::get_id();
        EXPECT_EQ(request.text, "continue?");
        return int(platform::BoxNo);
    });
    std::thread::id callThread;
    int answer = 0;
    CServerWaitDialog dialog(
        215,
        [&](CServerWaitDialog* self, void*) {
            callThread = std::this_thread::get_id();
            platform::MessageBoxRequest request;
            request.text = "continue?";
            request.buttons = platform::BoxButtons::YesNo;
            // Waits for the answer, so the call can go on with it as with an ordinary function
            // result.
            answer = self->Ui().ask(request);
            return 1;
        },
        nullptr);
    EXPECT_EQ(dialog.DoModal(&owner), 1);
    // The handler's No has travelled back to the worker and into the call.
    EXPECT_EQ(answer, platform::BoxNo);
    EXPECT_EQ(boxThread, std::this_thread::get_id());
    EXPECT_NE(callThread, std::this_thread::get_id());
}

// The program's quit ends the box's loop while the call runs and asks: the
// box answers the call's questions until it has returned.
TEST_F(ServerWaitDialogTest, TheProgramsQuitServesTheCallsQuestionsUntilItEnds) {
    // The quit affects the whole process, so the body runs just in the process started for it.
    if (!platform::test_support::inFreshProcess({})) {
        return;
    }
    QuitWhileAsking quit;
    CServerWaitDialog dialog(
        215,
        [](CServerWaitDialog* self, void*) {
            platform::MessageBoxRequest request;
            request.text = "continue?";
            request.buttons = platform::BoxButtons::YesNo;
            // Answering this one quits the program and ends the box's loop; the next is then
            // answered while DoModal waits for the call to return. Without that service the worker
            // and the waiting thread would block each other.
            self->Ui().ask(request);
            self->Ui().ask(request);
            return 1;
        },
        nullptr);
    // The call returned 1, but after a quit DoModal gives 2 so that nothing follows it.
    EXPECT_EQ(dialog.DoModal(&owner), 2);
    EXPECT_EQ(quit.questions, 2);
}

} // namespace
} // namespace dokubox
