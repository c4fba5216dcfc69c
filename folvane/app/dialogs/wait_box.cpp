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

    // Shown, the box is drawn only once the window system has exposed it,
    // which it does when it maps the window (a window manager some moments
    // after the show): until its first paint on the screen the box waits,
    // at most a second, serving no input.
    void WaitUntilDrawn() {
        if (windowHandle() == nullptr || windowHandle()->isExposed()) {
            return;
        }
        QEventLoop loop;
        waiting_ = &loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiting_ = nullptr;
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
        if (waiting_ != nullptr && windowHandle()->isExposed()) {
            waiting_->quit();
        }
    }

private:
    QString text_;
    QEventLoop* waiting_ = nullptr;
};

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
    box->WaitUntilDrawn(); // the thread that shows it goes on working
    window_ = box;
    return 0;
}

void CWaitDlgBox::DestroyWindow() {
    if (window_) {
        delete window_.data();
    }
}

} // namespace folvane
