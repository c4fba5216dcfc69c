#include "simulations/common/sim_window.h"

#include "simulations/common/close_request.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace simulations::common {

namespace {

// Watches the paints of every widget until one of the window's comes: the
// window itself paints nothing where its children cover it.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> then)
        : QObject(&window), m_window(&window), m_then(std::move(then)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            m_done = true;
            qApp->removeEventFilter(this);
            // The whole window is painted and shown in this same sync.
            QTimer::singleShot(0, m_window, std::move(m_then));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_then;
    bool m_done = false;
};

} // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then) {
    new FirstPaintWatch(window, std::move(then));
}

void ApplyWindowSwitches(QWidget& frame, const WindowSwitches& switches, bool topSwitch) {
    Qt::WindowFlags flags = Qt::Window;
    if (switches.topMost) {
        flags |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint;
        if (switches.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    if (topSwitch)
        flags |= Qt::WindowStaysOnTopHint;
    frame.setWindowFlags(flags);
}

void PlaceFixedWindow(QWidget& frame, QSize client, bool hasCaption) {
    frame.setFixedSize(client);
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
        if (QApplication::activeModalWidget() == dialog)
            dialog->hide();
    }
    closeRequested = 1;
    QMetaObject::invokeMethod(&frame, &QWidget::close, Qt::QueuedConnection);
}

bool SimulationWindowEntry::Open(QWidget& frame, CloseRequestHandler onRequestClose) {
    m_entry.host().setHandler(WM_REQUEST_CLOSE, [handler = std::move(onRequestClose)](
                                                    const platform::ReceivedMessage& m) {
        handler(m.wParam);
        return std::int64_t{0};
    });
    return m_entry.Open(frame);
}

} // namespace simulations::common
