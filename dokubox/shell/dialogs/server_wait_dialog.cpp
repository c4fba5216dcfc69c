#include "dokubox/shell/dialogs/server_wait_dialog.h"

#include "dokubox/shell/dialogs/busy_animation.h"
#include "platform/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace dokubox {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

CServerWaitDialog::CServerWaitDialog(int animationId, Callback callback, void* argument)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      callback(std::move(callback)), argument(argument), animationId(animationId), bridge(this) {
    Build();
}

CServerWaitDialog::~CServerWaitDialog() {
    if (running)
        qApp->removeEventFilter(this);
    workerThread.Join();
}

void CServerWaitDialog::Build() {
    setFont(DialogFont());
    setWindowTitle(QString::fromUtf8("サーバー通信中"));
    const CDialogUnits units(font());
    setFixedSize(units.Size(187, 37));
    animation = new CBusyAnimation(animationId, this);
    animation->setGeometry(units.Rect(0, 0, 37, 37));
    messageText = new QLabel(this);
    messageText->setGeometry(units.Rect(57, 13, 124, 11));
    messageText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int CServerWaitDialog::DoModal(QWidget* parent) {
    if (running || done)
        return 2;
    parentWindow = parent ? parent->window() : nullptr;
    setParent(parentWindow, windowFlags());
    if (!caption.empty())
        setWindowTitle(platform::toQString(caption));
    if (!message.empty()) {
        messageText->setText(platform::toQString(message));
        // The longest messages are wider than the template's line at our
        // fonts: the line, and the box with it, grow to hold them whole.
        const int missing = messageText->sizeHint().width() - messageText->width();
        if (missing > 0) {
            messageText->resize(messageText->width() + missing, messageText->height());
            setFixedSize(width() + missing, height());
        }
    }

    // Modal while hidden: the program's windows take no input until the end.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this)
            blockedWindows.insert(window);
    qApp->installEventFilter(this);
    running = true;
    const bool ownerWasActive = parentWindow != nullptr && parentWindow->isActiveWindow();

    QTimer::singleShot(kStartDelayMs, this, [this] { StartWorker(); });
    QTimer::singleShot(kShowDelayMs, this, [this] { ShowOverParent(); });
    loop.exec(QEventLoop::DialogExec);
    if (!done) {
        // The program quits under the box: the call's questions are answered
        // until it has returned; nothing is to follow it.
        workerThread.JoinServing();
        exitCode = 2;
    }

    qApp->removeEventFilter(this);
    running = false;
    blockedWindows.clear();
    hide();
    // Once the box has been up, the keys go back to the window they left.
    if (ownerWasActive && !parentWindow.isNull() && !parentWindow->isActiveWindow())
        ReactivateOwner(parentWindow);
    return exitCode;
}

void CServerWaitDialog::StartWorker() {
    const bool started = workerThread.Start(
        this, [this] { result = callback ? callback(this, argument) : 0; },
        [this] { OnWorkerFinished(); });
    if (!started)
        End(2);
}

void CServerWaitDialog::ShowOverParent() {
    if (done || !running)
        return;
    setWindowModality(Qt::ApplicationModal);
    CentreOver(this, parentWindow);
    show();
    CentreOver(this, parentWindow); // again, now that the frame is known
}

void CServerWaitDialog::OnWorkerFinished() {
    workerThread.Join();
    done = 1;
    End(result != 0 ? 1 : 2);
}

void CServerWaitDialog::End(int code) {
    exitCode = code;
    loop.quit();
}

void CServerWaitDialog::reject() {
    // Esc, and the close box: the call cannot be broken off.
}

void CServerWaitDialog::accept() {}

void CServerWaitDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

bool CServerWaitDialog::eventFilter(QObject* watched, QEvent* event) {
    if (running && IsUserInput(event->type()) && watched->isWidgetType()) {
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (blockedWindows.contains(window))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace dokubox
