// A widget that paints its own buttons, as a screen reader reads it through
// the AT-SPI bus: each drawn control a node with its role, name and states,
// pressed by the reader's action.

#include "platform/accessible_drawn.h"
#include "platform/testing/atspi_desktop.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform {
namespace {

using test_support::AccessibleNode;

const qint64 kSelf = QCoreApplication::applicationPid();

class SkinnedPanel : public QWidget, public DrawnControls {
public:
    explicit SkinnedPanel(QWidget* parent = nullptr) : QWidget(parent) {
        setWindowTitle(QStringLiteral("グラフ"));
        resize(300, 100);
        new QPushButton(QStringLiteral("終了"), this);
    }
    int drawnControlCount() const override { return 2; }
    DrawnControl drawnControl(int index) const override {
        if (index == 0) {
            DrawnControl zoom;
            zoom.name = QStringLiteral("ズーム");
            zoom.description = QStringLiteral("拡大します");
            zoom.rect = QRect(100, 10, 40, 40);
            zoom.enabled = zoomEnabled;
            return zoom;
        }
        DrawnControl grid;
        grid.role = QAccessible::CheckBox;
        grid.name = QStringLiteral("目盛り");
        grid.rect = QRect(150, 10, 40, 40);
        grid.checkable = true;
        grid.checked = gridShown;
        return grid;
    }
    bool pressDrawnControl(int index) override {
        if (index == 1)
            gridShown = !gridShown;
        else
            ++zooms;
        update();
        notifyDrawnControlChanged(this, index);
        return true;
    }

    bool zoomEnabled = true;
    bool gridShown = false;
    int zooms = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int index = 0; index < drawnControlCount(); ++index)
            painter.drawRect(drawnControl(index).rect);
    }
};

TEST(DrawnControls, AreButtonsAndBoxesWithNamesAndStatesThatTheReaderPresses) {
    if (!test_support::onAccessibilityDesktop(640, 480))
        return;
    SkinnedPanel panel;
    panel.zoomEnabled = false;
    panel.show();
    const auto tree = test_support::waitForAccessibleWindow(kSelf, "グラフ");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(test_support::everyControlNamed(*tree));
    test_support::expectAccessible(*tree, {
                                              {"push button", "終了"},
                                              {"push button", "ズーム", {}, {"enabled"}},
                                              {"check box", "目盛り", {"enabled"}, {"checked"}},
                                          });
    const AccessibleNode* zoom = tree->find("push button", "ズーム");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->description, "拡大します");
    EXPECT_TRUE(zoom->actions.empty()) << "a disabled control offers no press";

    panel.zoomEnabled = true;
    const auto enabled = test_support::readAccessibleTree(kSelf);
    ASSERT_TRUE(enabled);
    const AccessibleNode* grid = enabled->find("check box", "目盛り");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(test_support::doAccessibleAction(kSelf, *grid, "Toggle"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.gridShown; }));
    EXPECT_TRUE(
        test_support::doAccessibleAction(kSelf, *enabled->find("push button", "ズーム"), "Press"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.zooms == 1; }));
    const auto after = test_support::readAccessibleTree(kSelf);
    ASSERT_TRUE(after);
    test_support::expectAccessible(*after, {{"check box", "目盛り", {"checked"}}});
}

// Made inside a window a screen reader already reads: the widget is asked
// for its interface while it is still being made.
TEST(DrawnControls, AreThereForAWidgetMadeInAShownWindow) {
    if (!test_support::onAccessibilityDesktop(640, 480))
        return;
    QWidget window;
    window.setWindowTitle(QStringLiteral("窓"));
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(test_support::waitForAccessibleWindow(kSelf, "窓"));
    auto* panel = new SkinnedPanel(&window);
    panel->show();
    const auto tree = test_support::readAccessibleTree(kSelf);
    ASSERT_TRUE(tree);
    test_support::expectAccessible(*tree, {{"push button", "ズーム"}, {"check box", "目盛り"}});
}

} // namespace
} // namespace platform
