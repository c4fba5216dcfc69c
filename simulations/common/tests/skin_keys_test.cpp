// The keys of a view's drawn controls: Tab from group to group and out of
// the view, the arrows along a group past what cannot be pressed, Enter and
// Space as the click, the menu key as the right button's, the ring around
// the control the keys are on and nothing else of the picture changed, and
// the keys a program takes itself left to it.

#include "simulations/common/skin_controls.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace simulations::common {
namespace {

// A skin of two groups: a row of three buttons (the middle one off), and a
// grid of two by two boxes. The view paints a pattern, and notes the clicks
// and the keys that reach it.
class SkinView : public QWidget, public SkinControls {
public:
    SkinView() : SkinControls(static_cast<QWidget&>(*this)) {
        setFixedSize(200, 120);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        BeginSkinGroup(QString::fromUtf8("ボタン"));
        for (int i = 0; i < 3; ++i) {
            AddSkinControl({QAccessible::Button,
                            QString::fromUtf8("ボタン") + QString::number(i),
                            {},
                            QRect(10 + 40 * i, 10, 30, 20),
                            [this, i] { return i != 1 || middleOn; }});
        }
        BeginSkinGroup(QString::fromUtf8("はこ"));
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                AddSkinControl({QAccessible::CheckBox,
                                QString::fromUtf8("はこ") + QString::number(2 * row + column),
                                {},
                                QRect(20 + 50 * column, 50 + 30 * row, 20, 20)});
            }
        }
    }

    struct Click {
        QPoint at;
        Qt::MouseButton button;
    };
    std::vector<Click> clicks;
    std::vector<int> keys;
    QPoint pointer{-1, -1};
    bool middleOn = false;
    bool typing = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 10)
            painter.fillRect(0, y, width(), 10, y % 20 == 0 ? QColor(200, 180, 120) : Qt::darkBlue);
    }
    void mousePressEvent(QMouseEvent* event) override {
        clicks.push_back({event->position().toPoint(), event->button()});
    }
    void mouseMoveEvent(QMouseEvent* event) override { pointer = event->position().toPoint(); }
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
    bool SkinKeyForProgram(const QKeyEvent& event) const override {
        return typing && event.key() == Qt::Key_Return;
    }
};

class SkinKeysTest : public ::testing::Test {
protected:
    // The view alone, or with an edit after it in the window.
    void Show(bool withEdit) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        view = new SkinView;
        layout->addWidget(view);
        if (withEdit) {
            edit = new QLineEdit;
            layout->addWidget(edit);
        }
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(view->hasFocus());
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    QString KeysOn() const {
        const int index = view->KeyControl();
        return index < 0 ? QString() : view->drawnControl(index).name;
    }

    std::unique_ptr<QWidget> window;
    SkinView* view = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(SkinKeysTest, TabGoesFromGroupToGroupAndOutOfTheViewAndBack) {
    Show(true);
    // The keys are not shown until they are used.
    EXPECT_EQ(view->KeyControl(), -1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(KeysOn(), "ボタン0");
    EXPECT_TRUE(view->drawnControl(0).focused);
    Key(Qt::Key_Tab);
    EXPECT_EQ(KeysOn(), "はこ0");
    Key(Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(view->KeyControl(), -1);
    // Back into the last group, at the control it was on.
    Key(Qt::Key_Right, Qt::NoModifier);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(KeysOn(), "はこ0");
    Key(Qt::Key_Right);
    Key(Qt::Key_Backtab);
    EXPECT_EQ(KeysOn(), "ボタン0");
    Key(Qt::Key_Tab);
    EXPECT_EQ(KeysOn(), "はこ1") << "a group keeps where the keys were";
    EXPECT_TRUE(view->keys.empty()) << "the view's own key handler saw none of them";
}

TEST_F(SkinKeysTest, AloneInItsWindowTabGoesRound) {
    Show(false);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(KeysOn(), "はこ0");
    Key(Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(KeysOn(), "ボタン0");
    Key(Qt::Key_Backtab);
    EXPECT_EQ(KeysOn(), "はこ0");
}

TEST_F(SkinKeysTest, TheArrowsGoAlongAGroupPastWhatCannotBePressed) {
    Show(false);
    struct Case {
        int key;
        const char* to;
    };
    const Case walk[] = {
        {Qt::Key_Down, "ボタン0"},  // the first key shows where the keys are
        {Qt::Key_Right, "ボタン2"}, // past the one that is off
        {Qt::Key_Right, "ボタン2"}, // the end of the group
        {Qt::Key_Left, "ボタン0"},  {Qt::Key_End, "ボタン2"},
        {Qt::Key_Home, "ボタン0"},  {Qt::Key_Down, "ボタン2"}, // nothing below: the next
        {Qt::Key_Tab, "はこ0"},     {Qt::Key_Down, "はこ2"},   // down a column
        {Qt::Key_Right, "はこ3"},   {Qt::Key_Up, "はこ1"},
        {Qt::Key_Left, "はこ0"},    {Qt::Key_Up, "はこ0"},
    };
    for (const Case& step : walk) {
        Key(step.key);
        EXPECT_EQ(KeysOn(), QString::fromUtf8(step.to)) << "after key " << step.key;
    }
    view->middleOn = true;
    Key(Qt::Key_Backtab);
    EXPECT_EQ(KeysOn(), "ボタン2");
    Key(Qt::Key_Left);
    EXPECT_EQ(KeysOn(), "ボタン1");
    // Each move points at the control, as the mouse would before a click.
    EXPECT_EQ(view->pointer, QRect(50, 10, 30, 20).center());
    EXPECT_TRUE(view->clicks.empty());
}

TEST_F(SkinKeysTest, EnterAndSpaceClickTheMenuKeyGivesTheRightButton) {
    Show(false);
    Key(Qt::Key_Space); // shows the keys, presses nothing
    EXPECT_TRUE(view->clicks.empty());
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Down);
    Key(Qt::Key_Space);
    Key(Qt::Key_Enter);
    Key(Qt::Key_Menu);
    Key(Qt::Key_F10, Qt::ShiftModifier);
    const QPoint button = QRect(10, 10, 30, 20).center();
    const QPoint box = QRect(20, 80, 20, 20).center();
    ASSERT_EQ(view->clicks.size(), 5u);
    const std::vector<std::pair<QPoint, Qt::MouseButton>> expected = {{button, Qt::LeftButton},
                                                                      {box, Qt::LeftButton},
                                                                      {box, Qt::LeftButton},
                                                                      {box, Qt::RightButton},
                                                                      {box, Qt::RightButton}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(view->clicks[i].at, expected[i].first) << i;
        EXPECT_EQ(view->clicks[i].button, expected[i].second) << i;
    }
    // A held key presses once.
    QTest::keyPress(view, Qt::Key_Space);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view, &repeated);
    EXPECT_EQ(view->clicks.size(), 6u);
}

TEST_F(SkinKeysTest, AKeyTheProgramTakesPassesOnToIt) {
    Show(false);
    Key(Qt::Key_Tab);
    view->typing = true;
    Key(Qt::Key_Return);
    Key(Qt::Key_5);
    EXPECT_EQ(view->keys, (std::vector<int>{Qt::Key_Return, Qt::Key_5}));
    EXPECT_TRUE(view->clicks.empty());
    view->typing = false;
    Key(Qt::Key_Return);
    EXPECT_EQ(view->clicks.size(), 1u);
}

TEST_F(SkinKeysTest, TheRingFramesTheControlAndChangesNothingElse) {
    Show(false);
    const QImage before = view->grab().toImage();
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab); // はこ0
    const QImage framed = view->grab().toImage();
    const QRect box(20, 50, 20, 20);
    const QRect ring = box.adjusted(-2, -2, 2, 2);
    int black = 0;
    int white = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QPoint at(x, y);
            const bool onRing = ring.contains(at) && !box.contains(at);
            if (!onRing) {
                ASSERT_EQ(framed.pixel(at), before.pixel(at)) << x << "," << y;
                continue;
            }
            black += framed.pixel(at) == qRgb(0, 0, 0);
            white += framed.pixel(at) == qRgb(255, 255, 255);
        }
    }
    // Two rings of one pixel, black and white dots each.
    const int ringPixels = ring.width() * ring.height() - box.width() * box.height();
    EXPECT_EQ(black + white, ringPixels);
    EXPECT_GT(black, ringPixels / 3);
    EXPECT_GT(white, ringPixels / 3);

    // A click of the hand takes the ring away; the picture is as before.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(view->KeyControl(), -1);
    EXPECT_EQ(view->grab().toImage(), before);
}

} // namespace
} // namespace simulations::common
