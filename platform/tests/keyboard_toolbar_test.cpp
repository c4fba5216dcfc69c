// A tool bar by the keyboard alone: Tab into and out of it, the arrows along
// it past what cannot be pressed, Enter and Space pressing.

#include "platform/keyboard_toolbar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Window {
    QWidget window;
    QLineEdit* before = new QLineEdit;
    QToolBar* bar = new QToolBar;
    QLineEdit* after = new QLineEdit;
    std::vector<QAction*> actions;
    std::vector<int> pressed;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(bar);
        layout->addWidget(after);
        for (int i = 0; i < 4; ++i) {
            QAction* action = bar->addAction(QStringLiteral("ボタン%1").arg(i));
            QObject::connect(action, &QAction::triggered, [this, i] { pressed.push_back(i); });
            actions.push_back(action);
        }
        makeToolBarKeyboardReachable(*bar);
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus();
    }
    QWidget* ButtonOf(int i) const { return bar->widgetForAction(actions[i]); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

TEST(KeyboardToolBar, TabEntersAndLeavesTheBarAsOneStopAndArrowsMoveAlongIt) {
    Window w;
    w.actions[0]->setEnabled(false); // the first stop is the first button that can be pressed
    w.Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.ButtonOf(1));
    w.Key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), w.ButtonOf(2));
    w.actions[3]->setVisible(false);
    w.Key(Qt::Key_Right); // nothing further along: the focus stays
    EXPECT_EQ(QApplication::focusWidget(), w.ButtonOf(2));
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Left); // past the disabled one
    EXPECT_EQ(QApplication::focusWidget(), w.ButtonOf(1));
    w.Key(Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), w.ButtonOf(2));
    w.Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    // Back in, to the button used last.
    w.Key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w.ButtonOf(2));
    w.Key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w.before);
}

TEST(KeyboardToolBar, EnterAndSpacePressTheFocusedButtonAndAClickTakesNoFocus) {
    Window w;
    w.Key(Qt::Key_Tab);
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.pressed == std::vector<int>{1}; }));
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Space);
    EXPECT_EQ(w.pressed, (std::vector<int>{1, 2}));

    w.after->setFocus();
    QTest::mouseClick(w.ButtonOf(0), Qt::LeftButton);
    EXPECT_EQ(w.pressed, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(QApplication::focusWidget(), w.after);
}

} // namespace
} // namespace platform
