// The presentation's controls as a screen reader reads them through the
// AT-SPI bus: the command bar's tools, lists and buttons named in Japanese
// with their states, and the tray's stand-in.

#include "app_fixture.h"

#include "plandra/app/commands.h"
#include "plandra/paint/paint_manager.h"
#include "platform/testing/atspi_desktop.h"

#include <QAccessible>
#include <QCoreApplication>

#include <functional>

namespace plandra::test {
namespace {

using platform::test_support::AccessibleNode;

const qint64 kSelf = QCoreApplication::applicationPid();

using PlandraAccessibility = PlandraAppTest;

TEST_F(PlandraAccessibility, TheCommandBarAndTheToolMenuNameEachControl) {
    if (!platform::test_support::onAccessibilityDesktop(1024, 768))
        return;
    Start();
    const auto tree = platform::test_support::waitForAccessibleWindow(kSelf, "教材提示ﾂｰﾙ");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(platform::test_support::everyControlNamed(*tree));
    platform::test_support::expectAccessible(*tree,
                                             {
                                                 {"check box", "自由線", {"checked"}},
                                                 {"check box", "消しゴム", {}, {"checked"}},
                                                 {"check box", "スタンプ"},
                                                 {"combo box", "線の幅"},
                                                 {"list item", "20ﾄﾞｯﾄ"},
                                                 {"combo box", "描画色"},
                                                 {"list item", "赤"},
                                                 {"list item", "その他の色"},
                                                 {"push button", "アンドゥ", {}, {"enabled"}},
                                                 {"push button", "白紙", {"enabled"}},
                                                 {"push button", "終了", {"enabled"}},
                                             });
    // The tray's stand-in, where a tray shows no icon.
    const AccessibleNode* standIn = tree->window("ｳﾞｧﾙﾄ教材提示ﾂｰﾙ");
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(platform::test_support::everyControlNamed(*standIn));

    // The tool menu, its colours' swatches named. Qt's bridge leaves pop-ups
    // out of the application's windows (a screen reader meets a menu by its
    // focus events): its items are read from the interfaces the bridge
    // serves.
    QStringList items;
    WhenPopup([&](QMenu* popup) {
        const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (node->role() == QAccessible::MenuItem)
                items << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(popup));
        popup->close();
    });
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(400, 300));
    ASSERT_TRUE(WaitFor([&] { return !items.isEmpty(); }));
    for (const char* name : {"自由線", "スタンプ", "(大) 矢印", "赤", "青", "その他の色", "5ﾄﾞｯﾄ"})
        EXPECT_TRUE(items.contains(platform::qsjis(name))) << name;
    EXPECT_FALSE(items.contains(QString())) << items.join(u',').toStdString();
}

// The keyboard alone: the menu key opens the tool menu, the arrows walk it
// and Enter chooses, as the right button and a click do; Shift+F10 too, and
// Escape closes it with nothing chosen.
TEST_F(PlandraAccessibility, TheMenuKeyOpensTheToolMenuThatTheKeysChooseFrom) {
    Start();
    ASSERT_TRUE(bar->ToolBar()->IsChecked(kCmdFreeLine));
    bool opened = false;
    WhenPopup([&](QMenu* menu) {
        opened = true;
        QTest::keyClick(menu, Qt::Key_Down); // 自由線
        QTest::keyClick(menu, Qt::Key_Down); // 直線
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(frame, Qt::Key_Menu);
    ASSERT_TRUE(WaitFor([&] { return opened && !frame->IsToolMenuOpen(); }));
    EXPECT_EQ(Engine().GetToolBit(), kToolLine);
    EXPECT_TRUE(bar->ToolBar()->IsChecked(kCmdLine));

    opened = false;
    WhenPopup([&](QMenu* menu) {
        opened = true;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::keyClick(frame, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return opened && !frame->IsToolMenuOpen(); }));
    EXPECT_EQ(Engine().GetToolBit(), kToolLine);
    EXPECT_TRUE(frame->IsPresenting());
}

} // namespace
} // namespace plandra::test
