// A program's top-level windows as a screen reader reads them through the
// AT-SPI bus: a frame named by its title once a window entry was made, a
// plain window and one that draws its controls alike; a dialog stays a
// dialog, Qt's main window a frame.

#include "platform/accessible_drawn.h"
#include "platform/testing/atspi_desktop.h"
#include "platform/window_directory/widget_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform {
namespace {

using test_support::AccessibleNode;

class DrawnWindow : public QWidget, public DrawnControls {
public:
    int drawnControlCount() const override { return 1; }
    DrawnControl drawnControl(int) const override {
        DrawnControl control;
        control.name = QString::fromUtf8("つぎへ");
        control.rect = QRect(10, 10, 60, 20);
        return control;
    }
    bool pressDrawnControl(int) override { return true; }
};

TEST(WindowsForAScreenReader, EveryTopLevelWindowIsAFrameNamedByItsTitle) {
    if (!test_support::onAccessibilityDesktop(800, 600))
        return;
    // As a program's main window makes its entry, before it is shown.
    const WidgetWindowEntry entry;
    QWidget plain;
    plain.setWindowTitle(QString::fromUtf8("電気回路ｼﾐｭﾚｰｼｮﾝ"));
    new QPushButton(QString::fromUtf8("終わる"), &plain);
    DrawnWindow drawn;
    drawn.setWindowTitle(QString::fromUtf8("タングラム"));
    QWidget tool(nullptr, Qt::Tool);
    tool.setWindowTitle(QString::fromUtf8("教材提示ﾂｰﾙ"));
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("設定"));
    QMainWindow main;
    main.setWindowTitle(QString::fromUtf8("メイン"));
    for (QWidget* window : {&plain, static_cast<QWidget*>(&drawn), &tool,
                            static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&main)}) {
        window->resize(200, 100);
        window->show();
    }
    const auto tree =
        test_support::waitForAccessibleWindow(QCoreApplication::applicationPid(), "メイン");
    ASSERT_TRUE(tree);
    test_support::expectAccessible(*tree, {
                                              {"frame", "電気回路ｼﾐｭﾚｰｼｮﾝ"},
                                              {"frame", "タングラム"},
                                              {"frame", "教材提示ﾂｰﾙ"},
                                              {"dialog", "設定"},
                                              {"frame", "メイン"},
                                          });
    // Their controls stay theirs.
    ASSERT_NE(tree->window("電気回路ｼﾐｭﾚｰｼｮﾝ"), nullptr);
    EXPECT_NE(tree->window("電気回路ｼﾐｭﾚｰｼｮﾝ")->find("push button", "終わる"), nullptr);
    ASSERT_NE(tree->window("タングラム"), nullptr);
    EXPECT_NE(tree->window("タングラム")->find("push button", "つぎへ"), nullptr);
    EXPECT_EQ(tree->find("filler", "電気回路ｼﾐｭﾚｰｼｮﾝ"), nullptr) << tree->outline();
}

} // namespace
} // namespace platform
