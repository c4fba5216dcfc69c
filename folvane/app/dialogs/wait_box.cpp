#include "folvane/app/dialogs/wait_box.h"

#include "platform/qt_text.h"
#include "platform/text.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace folvane {
namespace {

class WaitBoxWindow : public QWidget {
public:
    explicit WaitBoxWindow(QString text)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          text_(std::move(text)) {
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName("waitBox");
        setWindowTitle(text_); // never shown: the box has no title bar
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(Qt::black);
        painter.setFont(font());
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;
        painter.drawText(QRect(0, 0, CWaitDlgBox::kWidth, CWaitDlgBox::kHeight), flags, text_);
        painter.drawText(QRect(2, 0, CWaitDlgBox::kWidth, CWaitDlgBox::kHeight), flags, text_);
    }

private:
    QString text_;
};

// Quits the loop at the window's first exposure.
class ExposureWatch : public QObject {
public:
    explicit ExposureWatch(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* window, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(window)->isExposed()) {
            loop_.quit();
        }
        return false;
    }

private:
    QEventLoop& loop_;
};

// A window is drawn only once the window system has exposed it, which it
// does when it maps the window (a window manager some moments after the
// show): until then the box waits, at most a second, serving no input.
// Qt paints it at the exposure.
void WaitUntilExposed(QWidget& box) {
    QWindow* window = box.windowHandle();
    if (window == nullptr || window->isExposed()) {
        return;
    }
    QEventLoop loop;
    ExposureWatch watch(loop);
    window->installEventFilter(&watch);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    window->removeEventFilter(&watch);
}

} // namespace

CWaitDlgBox::~CWaitDlgBox() {
    DestroyWindow();
}

int CWaitDlgBox::Show(const std::string& text) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return -1;
    }
    DestroyWindow();
    auto* box = new WaitBoxWindow(text.empty() ? platform::qsjis("しばらくおまちください")
                                               : platform::toQString(text));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->size() : QSize(kWidth, kHeight);
    box->setGeometry((size.width() - kWidth) / 2, (size.height() - kHeight) / 2, kWidth, kHeight);
    box->show();
    WaitUntilExposed(*box); // the thread that shows it goes on working
    window_ = box;
    return 0;
}

void CWaitDlgBox::DestroyWindow() {
    if (window_) {
        delete window_.data();
    }
}

} // namespace folvane
