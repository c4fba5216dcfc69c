/*
 * Sets up a simulation's frame window and carries out a request to close it. A WM_REQUEST_CLOSE
 * message reaches the handler given to Open; HandleCloseRequest checks its wParam, and
 * AnswerCloseRequest clears the modal dialogs before it posts the close.
 */
#include "simulations/common/sim_window.h"

#include "simulations/common/close_request.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>

namespace simulations::common {

void ApplyWindowSwitches(QWidget& frame, const WindowSwitches& switches, bool topSwitch) {
    Qt::WindowFlags flags = Qt::Window;
    if (switches.topMost) {
        flags |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    } else {
        // CustomizeWindowHint turns off the default title bar buttons, so just those named here
        // appear.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (switches.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    if (topSwitch)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a visible widget when its flags change, so the frame has to be shown after this.
    frame.setWindowFlags(flags);
}

void PlaceFixedWindow(QWidget& frame, QSize client, bool hasCaption) {
    frame.setFixedSize(client);
    // A 640 by 480 client with a caption counts as 650 by 508, which on a 1920 by 1080 screen puts
    // the frame at (635, 286).
    const int cx = client.width() + 2 * (SM_CXEDGE + SM_CXDLGFRAME);
    const int cy =
        client.height() + 2 * (SM_CYEDGE + SM_CYDLGFRAME) + (hasCaption ? SM_CYCAPTION : 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    frame.move(area.x() + (area.width() - cx) / 2, area.y() + (area.height() - cy) / 2);
}

void AnswerCloseRequest(QWidget& frame, int& closeRequested) {
    // Nested modal dialogs: the top one first, so each loop returns in turn.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog || dialog == &frame)
            break;
        dialog->reject();
        // A dialog may override reject() and stay open; hiding it lets the loop reach the next one
        // instead of meeting the same dialog forever.
        if (QApplication::activeModalWidget() == dialog)
            dialog->hide();
    }
    closeRequested = 1;
    // Queued, so the close runs from the event loop and not inside this call.
    QMetaObject::invokeMethod(&frame, &QWidget::close, Qt::QueuedConnection);
}

long HandleCloseRequest(QWidget& frame, unsigned long long wParam, int& closeRequested) {
    if (wParam == REQUEST_CLOSE_MAGIC)
        AnswerCloseRequest(frame, closeRequested);
    return 0;
}

bool SimulationWindowEntry::Open(QWidget& frame, CloseRequestHandler onRequestClose) {
    // Set before the entry is opened, so the handler is in place once the window can be found.
    m_entry.host().setHandler(WM_REQUEST_CLOSE, [handler = std::move(onRequestClose)](
                                                    const platform::ReceivedMessage& m) {
        handler(m.wParam);
        return std::int64_t{0};
    });
    return m_entry.open(frame);
}

} // namespace simulations::common
