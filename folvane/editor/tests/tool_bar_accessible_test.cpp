// The editor's tool bars as a reader and a keyboard meet them: buttons
// named by their captions or tooltips with their states and a press, and
// the keys moving along a bar, pressing and leaving it.

#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/tool_bar_tables.h"
#include "folvane/editor/tool_bar.h"

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folvane {
namespace {

struct ToolBarReaderTest : ::testing::Test {
    // A window of a line edit above the bar.
    void Open(ToolBarTable table, int bitmap, int size, int width) {
        window.resize(width, 200);
        before->setGeometry(0, 0, width, 30);
        bar->setObjectName("bar");
        ASSERT_TRUE(bar->Create(QRect(0, 40, width, size), table, bitmap, size,
                                [this](int command) { sent.push_back(command); }));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
    }
    QAccessibleInterface* Reader() const { return QAccessible::queryAccessibleInterface(bar); }
    QAccessibleInterface* Button(int i) const { return Reader()->child(i); }
    std::string Name(int i) const { return Button(i)->text(QAccessible::Name).toStdString(); }

    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    CabsToolBar* bar = new CabsToolBar(&window);
    std::vector<int> sent;
};

TEST_F(ToolBarReaderTest, TheBigButtonsGoByTheirCaptionsTheOthersByTheirTooltips) {
    Open(kFileBarTable, 131, 56, 400);
    ASSERT_EQ(Reader()->role(), QAccessible::ToolBar);
    ASSERT_EQ(Reader()->childCount(), 5);
    const char* const captions[] = {"あたらしく", "ひらく", "ほぞん", "いんさつ", "かくにん"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Button(i)->role(), QAccessible::Button);
        EXPECT_EQ(Name(i), captions[i]);
        EXPECT_EQ(Button(i)->parent(), Reader());
        EXPECT_EQ(Reader()->indexOfChild(Button(i)), i);
    }
    EXPECT_EQ(Button(3)->text(QAccessible::Description).toStdString(), "印刷します");
    // Where it is drawn, on the screen.
    const QRect third = Button(2)->rect();
    EXPECT_EQ(third, QRect(bar->mapToGlobal(QPoint(112, 0)), QSize(56, 56)));
    EXPECT_EQ(Reader()->childAt(third.center().x(), third.center().y()), Button(2));

    // A bar of small buttons: the tooltips; a size and a face add what they show.
    bar->Create(QRect(0, 40, 700, 36), kRichTextBarTable, 247, 36, {});
    bar->buttons().SetButtonText(u"24", kCmdFontSize);
    bar->buttons().SetButtonText(u" ＭＳ ゴシック", kCmdFontFace);
    const int count = Reader()->childCount();
    ASSERT_EQ(count, 13);
    EXPECT_EQ(Name(0), "しゃ体");
    EXPECT_EQ(Name(count - 2), "文字の大きさ 24");
    EXPECT_EQ(Name(count - 1), "文字の種類 ＭＳ ゴシック");
}

TEST_F(ToolBarReaderTest, StatesFollowTheButtonsAndAPressSendsTheCommandAfterwards) {
    Open(kRichTextBarTable, 247, 36, 700);
    ToolButtonSet& buttons = bar->buttons();
    buttons.SetCheck(kCmdBold, 1, 1);
    buttons.SetCheckFromState(StatedValue<uint8_t>{2, 0}, kCmdItalic);
    buttons.SetDisabled(kCmdLineSpacingWider, true);
    const struct {
        int index;
        bool checkable, checked, mixed, disabled;
    } cases[] = {
        {0, true, false, true, false},   // しゃ体, mixed
        {1, true, true, false, false},   // 太字, on
        {3, false, false, false, false}, // 文字の色: a press, no toggle
        {9, false, false, false, true},  // 行間を広く, disabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.index));
        const QAccessible::State state = Button(c.index)->state();
        EXPECT_EQ(bool(state.checkable), c.checkable);
        EXPECT_EQ(bool(state.checked), c.checked);
        EXPECT_EQ(bool(state.checkStateMixed), c.mixed);
        EXPECT_EQ(bool(state.disabled), c.disabled);
        QAccessibleActionInterface* action = Button(c.index)->actionInterface();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->actionNames().isEmpty(), c.disabled);
    }
    // A reader's toggle returns at once; the command follows.
    EXPECT_EQ(Button(1)->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::toggleAction()});
    EXPECT_EQ(Button(3)->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    Button(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(sent.empty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sent.empty(); }, 5000));
    EXPECT_EQ(sent, std::vector<int>{kCmdBold});
    Button(9)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(200);
    EXPECT_EQ(sent, std::vector<int>{kCmdBold});
}

TEST_F(ToolBarReaderTest, TheKeysEnterMoveAlongPressAndLeaveTheBar) {
    Open(kArrangeBarTable, 142, 36, 400);
    bar->buttons().SetDisabled(kCmdFreeRotation, true);
    bar->buttons().SetDisabled(kCmdRotateRight, true);
    // A click leaves the keys where they are.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->buttons().ButtonRect(1, bar->width(), 36).center());
    EXPECT_TRUE(before->hasFocus());
    sent.clear();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(bar->hasFocus());
    // On the first enabled button, which the reader sees focused.
    EXPECT_EQ(bar->FocusButton(), 1);
    EXPECT_TRUE(Button(1)->state().focused);
    EXPECT_EQ(Reader()->focusChild(), Button(1));
    QTest::keyClick(bar, Qt::Key_Right); // over the disabled 右９０度回転
    EXPECT_EQ(bar->FocusButton(), 3);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(bar->FocusButton(), 1);
    QTest::keyClick(bar, Qt::Key_Left); // the first enabled: stays
    EXPECT_EQ(bar->FocusButton(), 1);
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(bar->FocusButton(), 8);
    QTest::keyClick(bar, Qt::Key_Return);
    QTest::keyClick(bar, Qt::Key_Home);
    QTest::keyClick(bar, Qt::Key_Space);
    EXPECT_EQ(sent, (std::vector<int>{kCmdToBack, kCmdRotateLeft}));
    // The focus is drawn: the button's picture differs from its look
    // without the keys.
    const QRect first = bar->buttons().ButtonRect(1, bar->width(), 36);
    const QImage focused = bar->grab(first).toImage();
    // Out of the bar with Tab; back with Shift+Tab, onto the button left.
    QTest::keyClick(bar, Qt::Key_Tab);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_NE(bar->grab(first).toImage(), focused);
    QTest::keyClick(before, Qt::Key_Backtab);
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(bar->FocusButton(), 1);
    // Escape gives the keys back to the window the bar is in.
    window.setFocusPolicy(Qt::StrongFocus);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_TRUE(window.hasFocus());
}

// A bar without buttons (the empty bars) is no stop of the keys.
TEST_F(ToolBarReaderTest, AnEmptyBarTakesNoKeys) {
    Open(kEmptyBarTable, 133, 56, 400);
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Reader()->childCount(), 0);
}

} // namespace
} // namespace folvane
