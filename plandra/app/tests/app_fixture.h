#pragma once
// The program started in the test process: its own runtime folder (so its
// single-instance lock is its own), recorded message boxes answered from a
// queue, and helpers that drive its windows with real mouse events.

#include "plandra/app/cmd_bar.h"
#include "plandra/app/main_frame.h"
#include "plandra/app/plandra_app.h"
#include "plandra/app/tool_bar_ctrl.h"
#include "plandra/app/tray_icon.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plandra::test {

// A UTF-8 literal as the code page 932 bytes the boxes carry.
inline std::string S(const char* utf8) {
    return platform::fromQString(QString::fromUtf8(utf8));
}

// Waits, serving events, until the condition holds or 15 s have passed.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// Runs act on the widget find() gives as soon as there is one (a pop-up
// menu, a modal dialog), from the event loop of whatever waits for it; a
// widget that does not come within 10 s fails the test.
inline void WhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout,
                     [poll, clock, find = std::move(find), act = std::move(act)] {
                         QWidget* widget = find();
                         if (widget && widget->isVisible()) {
                             poll->stop();
                             poll->deleteLater();
                             act(widget);
                         } else if (clock->elapsed() > 10000) {
                             poll->stop();
                             poll->deleteLater();
                             ADD_FAILURE() << "the awaited window did not come";
                         }
                     });
    poll->start();
}

inline void WhenPopup(std::function<void(QMenu*)> act) {
    WhenShown([] { return QApplication::activePopupWidget(); },
              [act = std::move(act)](QWidget* w) { act(qobject_cast<QMenu*>(w)); });
}

inline void WhenModal(std::function<void(QWidget*)> act) {
    WhenShown([] { return QApplication::activeModalWidget(); }, std::move(act));
}

// Opens the pop-up item of a menu and runs act on the pop-up once it shows.
inline void OpenSubmenu(QMenu* menu, const QString& item, std::function<void(QMenu*)> act);

// Clicks a menu's item by its text.
inline void ClickItem(QMenu* menu, const QString& text) {
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    ADD_FAILURE() << "no item " << text.toStdString();
    menu->close();
}

inline void OpenSubmenu(QMenu* menu, const QString& item, std::function<void(QMenu*)> act) {
    ClickItem(menu, item);
    WhenShown(
        [menu] {
            QWidget* top = QApplication::activePopupWidget();
            return top != menu ? top : nullptr;
        },
        [act = std::move(act)](QWidget* popup) { act(qobject_cast<QMenu*>(popup)); });
}

class PlandraAppTest : public ::testing::Test {
protected:
    PlandraAppTest()
        : runtime_("plandra-runtime"), runtimeEnv_("XDG_RUNTIME_DIR", runtime_.path()),
          boxHandler_([this](const platform::MessageBoxRequest& request) {
              boxes.push_back(request.text);
              captions.push_back(request.caption);
              if (answers.empty())
                  return platform::defaultResult(request);
              const int answer = answers.front();
              answers.pop_front();
              return answer;
          }) {}

    void SetUp() override {
        ASSERT_TRUE(app.InitInstance());
        frame = app.Frame();
        bar = &frame->CmdBar();
    }

    CPaintManager& Engine() { return *app.Engine(); }
    CBitmapDC& Canvas() { return *Engine().GetCanvasBitmap(frame); }
    QPushButton* Action(int index) { return bar->ActionButton(index); }
    void ClickAction(int index) { QTest::mouseClick(Action(index), Qt::LeftButton); }

    // Starts a presentation from the tray's stand-in, as a teacher would.
    void Start() {
        ASSERT_NE(frame->Tray().StandIn(), nullptr);
        QPushButton* start = frame->Tray().StandIn()->findChildren<QPushButton*>().at(0);
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([this] { return frame->IsPresenting(); }));
    }

    // A left-button drag on the presentation.
    void Drag(const std::vector<QPoint>& points, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(frame, Qt::LeftButton, modifiers, points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            QTest::mouseMove(frame, points[i]);
        QTest::mouseRelease(frame, Qt::LeftButton, modifiers, points.back());
    }

    // The screen photo's pixel (the offscreen platform's photo is plain).
    ColorRef Photo(int x, int y) { return frame->Capture().GetPixel(x, y); }
    // The bounds of the canvas's pixels that differ from the photo.
    QRect InkBounds() {
        QRect bounds;
        for (int y = 0; y < Canvas().GetHeight(); ++y)
            for (int x = 0; x < Canvas().GetWidth(); ++x)
                if (Canvas().GetPixel(x, y) != Photo(x, y))
                    bounds = bounds.united(QRect(x, y, 1, 1));
        return bounds;
    }

    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    std::deque<int> answers;

private:
    platform::test_support::TempDir runtime_;
    platform::test_support::ScopedEnv runtimeEnv_;
    platform::ScopedMessageBoxHandler boxHandler_;

protected:
    CPlandraApp app;
    CMainFrame* frame = nullptr;
    CCmdBar* bar = nullptr;
};

} // namespace plandra::test
