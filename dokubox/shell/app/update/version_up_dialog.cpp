/*
 * Shows the progress of one worker run: DoModal() enters the modal loop, a timer starts the
 * thread, and the thread's last act is to post its result back, which closes the dialog. The
 * progress setters may be called from the worker because invokeMethod() queues their change for
 * the thread the dialog lives in. Only stopRequested travels the other way, set by the button or
 * the destructor.
 */
#include "dokubox/shell/app/update/version_up_dialog.h"

#include "dokubox/shell/dialogs/busy_animation.h"
#include "platform/qt_text.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <system_error>

namespace dokubox {

namespace {
constexpr int kStartDelay = 100; // ms: timer 1
} // namespace

CVersionUpDialog::CVersionUpDialog(Worker worker, QWidget* parent)
    : QDialog(parent), worker(std::move(worker)) {
    setWindowTitle(platform::qsjis("バージョンアップ"));
    setFont(DialogFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const CDialogUnits units(font());
    setFixedSize(units.Size(200, 86));
    messageText = new QLabel(this);
    messageText->setObjectName("message");
    messageText->setGeometry(units.Rect(7, 7, 186, 32));
    messageText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progress = new QProgressBar(this);
    progress->setObjectName("progress");
    progress->setGeometry(units.Rect(7, 44, 186, 12));
    progress->setTextVisible(false);
    stopButton = new QPushButton(platform::qsjis("キャンセル"), this);
    stopButton->setObjectName("stopButton");
    stopButton->setGeometry(units.Rect(75, 64, 50, 14));
    // Enter would otherwise press this button, since a dialog makes its push buttons auto-default.
    stopButton->setAutoDefault(false);
    // Button 267: the worker stops at its next check.
    connect(stopButton, &QPushButton::clicked, this, [this] { stopRequested = true; });
}

CVersionUpDialog::~CVersionUpDialog() {
    // A std::thread destroyed while joinable ends the process, so the worker is told to stop and
    // waited for.
    if (thread.joinable()) {
        stopRequested = true;
        thread.join();
    }
}

int CVersionUpDialog::DoModal(QWidget* parent) {
    // OnInitDialog: range 0 to 10 at 0, centred, "バージョン確認", no message,
    // and the worker after 100 ms.
    setParent(parent, windowFlags());
    progress->setRange(0, 10);
    progress->setValue(0);
    CentreOver(this, parent);
    setWindowTitle(platform::qsjis("バージョン確認"));
    messageText->clear();
    QTimer::singleShot(kStartDelay, this, [this] { StartWorker(); });
    exec();
    if (thread.joinable()) {
        thread.join();
    }
    // The dialog ended itself: the keys go back to the window they left.
    ReactivateOwner(parent);
    // A thread that could not start leaves finished false, so it gives 2 just as a worker value of
    // 0 does.
    return finished && result != 0 ? 1 : 2;
}

void CVersionUpDialog::StartWorker() {
    try {
        thread = std::thread([this] {
            const int value = worker(*this);
            QMetaObject::invokeMethod(this, [this, value] {
                // Runs on the dialog's thread, so result needs no atomic; finished must be set
                // before reject(), which ignores the call otherwise.
                result = value;
                FillProgress();
                finished = true;
                reject(); // the WM_CLOSE of the worker's end
            });
        });
    } catch (const std::system_error&) {
        // done() passes by the guard in reject(), which would hold the dialog open here.
        done(2);
    }
}

void CVersionUpDialog::reject() {
    if (finished) {
        QDialog::reject();
    }
}

void CVersionUpDialog::SetTitle(const std::string& text) {
    // The text is converted before queuing, since the caller's string may be gone when the call
    // runs.
    QMetaObject::invokeMethod(this, [this, t = platform::toQString(text)] { setWindowTitle(t); });
}

void CVersionUpDialog::SetMessage(const std::string& text) {
    QMetaObject::invokeMethod(this,
                              [this, t = platform::toQString(text)] { messageText->setText(t); });
}

void CVersionUpDialog::SetProgressRange(int low, int high) {
    QMetaObject::invokeMethod(this, [this, low, high] { progress->setRange(low, high); });
}

void CVersionUpDialog::SetProgressPos(int position) {
    QMetaObject::invokeMethod(this, [this, position] { progress->setValue(position); });
}

void CVersionUpDialog::FillProgress() {
    // maximum() is read when the call runs, after a range queued before it has been set.
    QMetaObject::invokeMethod(this, [this] { progress->setValue(progress->maximum()); });
}

} // namespace dokubox
