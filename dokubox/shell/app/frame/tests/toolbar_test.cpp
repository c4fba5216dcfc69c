// The toolbar pane of the main frame: its buttons, pictures, tips and states,
// and what a click on a button does.

#include "dokubox/shell/app/tests/shell_fixture.h"
#include "dokubox/shell/app/views/shell_commands.h"

#include <QAction>
#include <QSignalSpy>
#include <QToolButton>

namespace dokubox::test {
namespace {

class ToolbarTest : public ShellTest {
protected:
    static QToolButton* Button(CFolderFrame& frame, int command) {
        CFolderToolbar& toolbar = *frame.ToolbarPane()->Toolbar();
        return qobject_cast<QToolButton*>(toolbar.widgetForAction(toolbar.CommandAction(command)));
    }
};

TEST_F(ToolbarTest, ButtonsPicturesAndTips) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    CFolderToolbarPane& pane = *frame->ToolbarPane();
    EXPECT_EQ(pane.height(), 70);
    EXPECT_EQ(pane.Toolbar()->geometry(), QRect(5, 5, pane.width() - 10, 63));
    std::vector<int> shown;
    for (QAction* action : pane.Toolbar()->actions()) {
        if (action->isVisible()) {
            shown.push_back(action->data().toInt());
        }
    }
    // No assignment number: no Home button.
    EXPECT_EQ(shown, (std::vector<int>{32785, 32786, 32787, 32774, 32775, 32770, 32799}));
    for (const int command : shown) {
        QToolButton* button = Button(*frame, command);
        ASSERT_NE(button, nullptr) << command;
        EXPECT_EQ(button->size(), QSize(62, 62)) << command;
        EXPECT_EQ(button->iconSize(), QSize(55, 55)) << command;
        EXPECT_FALSE(button->icon().isNull()) << command;
    }
    EXPECT_EQ(Button(*frame, 32785)->toolTip(), QString::fromUtf8("親のフォルダへ移動します"));
    EXPECT_EQ(Button(*frame, 32770)->toolTip(), QString::fromUtf8("ファイルを削除します"));
    EXPECT_TRUE(Button(*frame, 32799)->toolTip().isEmpty());
    // A teacher's Home tip is the three-row text.
    EXPECT_EQ(pane.Toolbar()->CommandAction(ID_HOME)->toolTip(),
              QString::fromUtf8("生徒に開かせたい場所を設定します\n生徒側ではホームボタンを押して\n"
                                "指定したフォルダに移動します"));
    EXPECT_TRUE(pane.Toolbar()->CommandAction(32787)->isChecked());

    // The mask colour is see-through: the corners show the pane.
    const QImage picture = Button(*frame, 32785)->icon().pixmap(55, 55).toImage();
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);

    // Once the timer has set the states.
    ASSERT_TRUE(WaitFor([&] { return !Button(*frame, 32799)->isEnabled(); }));
    const std::string folder = DOKUBOX_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(pane.grab().save(QString::fromStdString(folder + "/dokubox-toolbar.png")));
}

TEST_F(ToolbarTest, APupilsHomeTipAndTheStatesTheTimerSets) {
    const auto frame = Open(PupilValues());
    ASSERT_TRUE(created);
    CFolderToolbarPane& pane = *frame->ToolbarPane();
    EXPECT_EQ(pane.Toolbar()->CommandAction(ID_HOME)->toolTip(),
              QString::fromUtf8("先生の指定した場所に移動します"));
    EXPECT_FALSE(pane.Toolbar()->CommandAction(ID_HOME)->isVisible());
    // Saving here belongs to the binder's save mode; copy, paste and delete
    // wait for their operations. The states are those of the timer's next
    // tick, whose handler was connected before the spy.
    ASSERT_TRUE(WaitFor([&] { return frame->CommandTimer()->isActive(); }));
    QSignalSpy tick(frame->CommandTimer(), &QTimer::timeout);
    ASSERT_TRUE(tick.wait(30000));
    for (const int command : {32774, 32775, 32770, 32799})
        EXPECT_FALSE(Button(*frame, command)->isEnabled()) << command;
    for (const int command : {32785, 32786, 32787})
        EXPECT_TRUE(Button(*frame, command)->isEnabled()) << command;
}

TEST_F(ToolbarTest, AClickIsPostedToTheFrame) {
    const auto frame = Open(TeacherValues());
    ASSERT_TRUE(created);
    CFileListView& list = *frame->ListView();
    const int style = list.GetViewStyle();
    QTest::mouseClick(Button(*frame, 32786), Qt::LeftButton);
    EXPECT_EQ(list.GetViewStyle(), style) << "not yet: the command is posted";
    QApplication::processEvents();
    EXPECT_NE(list.GetViewStyle(), style);

    // The tree button hides the tree and stays up; a second click shows it.
    QTest::mouseClick(Button(*frame, 32787), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(frame->Controller().IsTreeShown());
    EXPECT_FALSE(frame->ToolbarPane()->Toolbar()->CommandAction(32787)->isChecked());
    QTest::mouseClick(Button(*frame, 32787), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(frame->Controller().IsTreeShown());
}

} // namespace
} // namespace dokubox::test
