/*
 * Shows a job's progress and keeps the dialog open until that job has returned. DoModal enters the
 * modal loop, the first paint or a timer calls StartWorker, and OnWorkerFinished joins the thread
 * and ends the loop with the result. Progress calls go through OnUiThread, so the bar's range and
 * position change on the dialog's thread alone. The stop flag is atomic because the button sets it
 * while the job polls it.
 */
#include "dokubox/shell/dialogs/progress_dialog.h"

#include "dokubox/shell/dialogs/busy_animation.h"
#include "dokubox/shell/dialogs/overwrite_dialog.h"
#include "platform/qt_text.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <utility>

namespace dokubox {

CProgressDialog::CProgressDialog(std::string caption, int animationId, Job job)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      job(std::move(job)), animationId(animationId), caption(std::move(caption)), bridge(this) {
    Build();
}

CProgressDialog::~CProgressDialog() {
    // The job works on this object, so its thread must be joined before the members are destroyed.
    workerThread.Join();
}

void CProgressDialog::Build() {
    setFont(DialogFont());
    const CDialogUnits units(font());
    setFixedSize(units.Size(253, 89));
    animation = new CBusyAnimation(animationId, this);
    animation->setGeometry(units.Rect(9, 0, 235, 35));
    textControl = new QLabel(this);
    textControl->setGeometry(units.Rect(9, 53, 235, 8));
    textControl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progressBar = new QProgressBar(this);
    progressBar->setGeometry(units.Rect(9, 66, 185, 10));
    progressBar->setTextVisible(false);
    cancelButton = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancelButton->setGeometry(units.Rect(202, 66, 42, 14));
    cancelButton->setAutoDefault(false);
    // Cancelling just sets the stop flag; the dialog stays up until the job notices it and
    // returns.
    connect(cancelButton, &QPushButton::clicked, this, [this] { Cancel(); });
    ShowBar();
}

int CProgressDialog::DoModal(QWidget* owner) {
    if (started)
        return 2;
    started = true;
    // The flags are passed along because setParent() with a parent alone clears the window flags
    // and would embed the dialog in its owner.
    setParent(owner ? owner->window() : nullptr, windowFlags());
    setWindowTitle(platform::toQString(caption));
    CentreOver(this, owner);
    // Fallback for a dialog that gets no paint; normally paintEvent has queued the start before
    // this fires, and the second call does nothing.
    QTimer::singleShot(kStartDelayMs, this, [this] { StartWorker(); });
    const int ended = exec();
    // Still false here means that the loop was ended from outside, not by OnWorkerFinished or a
    // failed start.
    if (!finished) {
        // The program quits under the dialog: the job is stopped, and its
        // questions answered until it has returned; nothing is to follow it.
        stopFlag = true;
        workerThread.JoinServing();
        return 2;
    }
    ReactivateOwner(owner);
    return ended;
}

void CProgressDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!workerStarted) {
        // Queued: it runs once this paint has gone to the screen.
        QMetaObject::invokeMethod(
            this, [this] { StartWorker(); }, Qt::QueuedConnection);
    }
}

void CProgressDialog::StartWorker() {
    if (workerStarted)
        return;
    workerStarted = true;
    if (whileWaiting) {
        // Posted ahead of the job's end, which is posted from its thread.
        QMetaObject::invokeMethod(
            this, [work = std::exchange(whileWaiting, {})] { work(); }, Qt::QueuedConnection);
    }
    const bool running = workerThread.Start(
        this,
        [this] {
            // The result is a plain int: it is written here and read on the dialog's thread after
            // the join. An empty job counts as returning 0.
            result = job ? job(*this) : 0;
            Complete();
            stopFlag = true;
        },
        [this] { OnWorkerFinished(); });
    if (!running) {
        // Set before done() so that DoModal returns normally and does not wait for a thread that
        // never ran.
        finished = true;
        done(2);
    }
}

void CProgressDialog::OnWorkerFinished() {
    workerThread.Join();
    finished = true;
    done(result != 0 ? 1 : 2);
}

void CProgressDialog::OnUiThread(std::function<void()> change) {
    if (QThread::currentThread() == thread())
        change();
    else
        QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
}

void CProgressDialog::SetCaption(const std::string& text) {
    // The text is captured by value, since a queued change may run after the caller's string has
    // gone.
    OnUiThread([this, text] { setWindowTitle(platform::toQString(text)); });
}

void CProgressDialog::SetText(const std::string& text) {
    OnUiThread([this, text] { textControl->setText(platform::toQString(text)); });
}

void CProgressDialog::SetRange(std::uint16_t low, std::uint16_t high) {
    OnUiThread([this, low, high] {
        lower = low;
        upper = high;
        // Keeps the position inside the new range: 0 becomes 10 for a range of 10 to 20. The qMax
        // keeps the bounds in order when high is below low.
        position = qBound(lower, position, qMax(lower, upper));
        ShowBar();
    });
}

void CProgressDialog::StepIt() {
    OnUiThread([this] {
        position += 1;
        // The step after the end starts again at the lower bound: with a range of 0 to 2, position
        // 3 becomes 0 + (3 - 2 - 1) = 0.
        if (position > upper)
            position = lower + (position - upper - 1);
        ShowBar();
    });
}

void CProgressDialog::Complete() {
    OnUiThread([this] {
        position = upper;
        ShowBar();
    });
}

int CProgressDialog::AskOverwrite(const std::string& question) {
    // The dialog is built on the user-interface thread while the job waits for its answer, so the
    // question can be captured by reference.
    return bridge.run([&question](QWidget* parent) {
        COverwriteDialog dialog(question, parent);
        return dialog.DoModal();
    });
}

QString CProgressDialog::Text() const {
    return textControl->text();
}

void CProgressDialog::ShowBar() {
    // An empty range would make QProgressBar a busy indicator; it stays empty.
    if (upper > lower) {
        progressBar->setRange(lower, upper);
        progressBar->setValue(position);
    } else {
        progressBar->setRange(0, 1);
        progressBar->setValue(0);
    }
}

// Does nothing while the job runs; QDialog's version would close the dialog with the worker still
// active.
void CProgressDialog::reject() {
    if (finished)
        done(result != 0 ? 1 : 2);
}

// Empty so that Enter cannot end the dialog before the job has.
void CProgressDialog::accept() {}

void CProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

} // namespace dokubox
