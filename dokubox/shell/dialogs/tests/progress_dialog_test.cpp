// The progress dialog on real (offscreen) windows: its end, its stop request
// and the progress calls of its worker.

#include "dokubox/shell/dialogs/progress_dialog.h"
#include "platform/message_box.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/poll_until.h"
#include "platform/testing/posted_events.h"
#include "quit_while_asking.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace dokubox {
namespace {

using namespace std::chrono_literals;

// Finds the button by its label, since the dialog gives it no object name; null when no label
// matches.
QPushButton* CancelButton(CProgressDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8("キャンセル"))
            return button;
    return nullptr;
}

// Sent directly, so the key is handled before this returns and needs no keyboard focus.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setGeometry(50, 50, 800, 600);
        owner.show();
    }
    QWidget owner;
};

// Counts the paints of one widget, on the user-interface thread.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* widget, std::atomic<int>& paints) : paints(paints) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Lets the event through, so the dialog still paints and its paintEvent can start the job.
        return false;
    }

private:
    std::atomic<int>& paints;
};

// Runs the dialog once for each kind of result: a job returning 1 ends it with 1, and one
// returning 0 ends it with 2.
TEST_F(ProgressDialogTest, WorkerThatReturnsAtOnceEndsTheDialogWithFullBar) {
    for (const int returned : {1, 0}) {
        std::atomic<int> paints{0};
        int paintsBeforeTheJob = -1;
        CProgressDialog dialog("caption", 211, [&](IJobProgress& self) {
            // Copied on the worker thread as the job's first act, so it holds the number of paints
            // that came before the job.
            paintsBeforeTheJob = paints;
            self.SetRange(0, 5);
            return returned;
        });
        PaintCounter counter(&dialog, paints);
        EXPECT_EQ(dialog.DoModal(&owner), returned ? 1 : 2);
        EXPECT_GT(paintsBeforeTheJob, 0) << "the job ran before the dialog was drawn";
        // The job set the range but never stepped, so the position would still be 0; the
        // Complete() that follows each job moves it to 5.
        EXPECT_EQ(dialog.Position(), 5);
        EXPECT_TRUE(dialog.IsCancelled()) << "the end of the worker sets the stop flag";
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The job notices the stop request but holds back its return until the test has tried every other
// way of closing the dialog. A dialog that closed early would be caught as hidden in between.
TEST_F(ProgressDialogTest, CancelStopsTheWorkerAndTheDialogWaitsForIt) {
    std::atomic<bool> sawCancel{false}, looked{false}, workerReturned{false};
    bool openAfterKeys = false;
    CProgressDialog dialog("copy", 211, [&](IJobProgress& self) {
        while (!self.IsCancelled())
            std::this_thread::sleep_for(10ms);
        sawCancel = true;
        // Finishing its step, until the test has looked (at most 30 s).
        platform::test_support::pollUntil([&] { return looked.load(); });
        workerReturned = true;
        return 0;
    });
    // Fires inside the modal loop, while the job is polling for the cancel.
    QTimer::singleShot(300, [&] {
        ASSERT_NE(CancelButton(dialog), nullptr);
        CancelButton(dialog)->click();
        PressKey(&dialog, Qt::Key_Escape);
        PressKey(&dialog, Qt::Key_Return);
        dialog.close();
        // An end the keys or the close queued would have come by now.
        EXPECT_TRUE(platform::test_support::servePostedEvents());
        openAfterKeys = dialog.isVisible();
        // Releases the job, so it must come after the visibility has been noted.
        looked = true;
    });
    // The 2 comes from the job's return value of 0, not from the cancel itself.
    EXPECT_EQ(dialog.DoModal(&owner), 2);
    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_TRUE(workerReturned) << "the dialog ended before its worker returned";
}

// The program's quit (a signal, another program's close) ends every loop,
// the dialog's too, while the job runs and asks: the dialog stops the job and
// answers its questions until it has returned.
TEST_F(ProgressDialogTest, TheProgramsQuitStopsTheJobAndServesItsQuestionsUntilItEnds) {
    // The test runs its body just where this is true, because the quit would stay with the process
    // and end the loops of later tests.
    if (!platform::test_support::inFreshProcess({})) {
        return;
    }
    QuitWhileAsking quit;
    std::atomic<bool> sawCancel{false};
    CProgressDialog dialog("caption", 211, [&](IJobProgress& self) {
        self.Boxes().Confirm("caption", platform::BoxYes, "first?");
        // Ends once DoModal has left its loop and set the stop flag, so the second question is
        // asked when no modal loop is running any more.
        while (!self.IsCancelled()) {
            std::this_thread::sleep_for(1ms);
        }
        sawCancel = true;
        self.Boxes().Confirm("caption", platform::BoxYes, "second?");
        return 1;
    });
    // The job returned 1, yet the quit makes the result 2.
    EXPECT_EQ(dialog.DoModal(&owner), 2);
    EXPECT_TRUE(sawCancel);
    // The first question was answered inside the loop, the second while DoModal waited for the
    // thread.
    EXPECT_EQ(quit.questions, 2);
}

TEST_F(ProgressDialogTest, ProgressCallsFromTheWorkerReachTheDialog) {
    std::thread::id boxThread;
    platform::MessageBoxRequest box;
    platform::ScopedMessageBoxHandler handler([&](const platform::MessageBoxRequest& request) {
        boxThread = std::this_thread::get_id();
        box = request;
        // Yes is the opposite of the default the job passes, so the answer can only have come from
        // this handler.
        return int(platform::BoxYes);
    });
    int answer = 0;
    // Calls every kind of progress method from the worker. The changes are queued in order, so
    // they have all been applied when the dialog ends.
    CProgressDialog dialog("download", 211, [&](IJobProgress& self) {
        self.SetCaption("caption 2");
        self.SetRange(0, 3);
        self.StepIt();
        self.SetText("file 1");
        answer = self.Boxes().Confirm("question", platform::BoxNo, "yes or no?");
        return 1;
    });
    EXPECT_EQ(dialog.DoModal(&owner), 1);
    EXPECT_EQ(dialog.Text(), "file 1");
    EXPECT_EQ(dialog.windowTitle(), "caption 2");
    // The single step gives 1 of 3; the end of the job then fills the bar.
    EXPECT_EQ(dialog.Position(), 3);
    EXPECT_EQ(answer, platform::BoxYes);
    // DoModal was called on this thread, so the box ran here although the worker asked for it.
    EXPECT_EQ(boxThread, std::this_thread::get_id());
    // Over the dialog, with the caption the job gave and the question icon.
    EXPECT_EQ(box.owner, &dialog);
    EXPECT_EQ(box.caption, "question");
    EXPECT_EQ(box.text, "yes or no?");
    EXPECT_EQ(box.buttons, platform::BoxButtons::YesNo);
}

TEST_F(ProgressDialogTest, BarRules) {
    // No job and no DoModal: the calls come from the dialog's own thread and take effect at once,
    // so each position can be checked straight away.
    CProgressDialog dialog("x", 211, nullptr);
    // An empty range pulls the position to 0, and Complete() has nowhere further to move it.
    dialog.SetRange(0, 0);
    dialog.Complete();
    EXPECT_EQ(dialog.Position(), 0);
    dialog.SetRange(0, 2);
    dialog.StepIt();
    dialog.StepIt();
    EXPECT_EQ(dialog.Position(), 2);
    // 2 + 1 passes the upper bound of 2 and wraps to the lower bound, 0.
    dialog.StepIt();
    EXPECT_EQ(dialog.Position(), 0) << "past its end the bar starts again";
    // The position of 0 is first raised to 10, then completed to the largest value a 16-bit bound
    // can hold.
    dialog.SetRange(10, 65535);
    dialog.Complete();
    EXPECT_EQ(dialog.Position(), 65535);
}

} // namespace
} // namespace dokubox
