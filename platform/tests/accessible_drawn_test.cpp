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

#include <vector>

namespace platform {
namespace {

using test_support::AccessibleNode;

// applicationPid is static and needs no application object, so it can be read before main. The
// copy of the program that runs a test body works out its own.
const qint64 kSelf = QCoreApplication::applicationPid();

// Mixes one real child button with two controls that exist only as paint and as answers from
// drawnControl. The answers are built from the public fields at each call, so a test changes what
// the reader should see by setting a field.
class SkinnedPanel : public QWidget, public DrawnControls {
public:
    explicit SkinnedPanel(QWidget* parent = nullptr) : QWidget(parent) {
        setWindowTitle(QStringLiteral("グラフ"));
        resize(300, 100);
        new QPushButton(QStringLiteral("終了"), this);
    }
    int drawnControlCount() const override { return 2; }
    DrawnControl drawnControl(int index) const override {
        // The role is left at its default, which the reader is expected to show as a push button;
        // the check box below has to name its own.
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
        // Sent after the field has changed, since whoever asks for the control in response gets
        // its state from drawnControl.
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
    // False in the first process, where the copy has already run the body; true in the copy.
    if (!test_support::onAccessibilityDesktop(640, 480))
        return;
    SkinnedPanel panel;
    panel.zoomEnabled = false;
    panel.show();
    const auto tree = test_support::waitForAccessibleWindow(kSelf, "グラフ");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(test_support::everyControlNamed(*tree));
    // Each entry gives role and name, then the states the node must have, then those it must not
    // have: the zoom button must lack "enabled", the grid box must have it and lack "checked".
    test_support::expectAccessible(*tree, {
                                              {"push button", "終了"},
                                              {"push button", "ズーム", {}, {"enabled"}},
                                              {"check box", "目盛り", {"enabled"}, {"checked"}},
                                          });
    const AccessibleNode* zoom = tree->find("push button", "ズーム");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->description, "拡大します");
    EXPECT_TRUE(zoom->actions.empty()) << "a disabled control offers no press";

    // Set without any notification: the tree read next has to get the new state by asking the
    // widget again.
    panel.zoomEnabled = true;
    const auto enabled = test_support::readAccessibleTree(kSelf);
    ASSERT_TRUE(enabled);
    const AccessibleNode* grid = enabled->find("check box", "目盛り");
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(test_support::doAccessibleAction(kSelf, *grid, "Toggle"));
    // The action reaches the widget through the event loop, so the result is waited for rather
    // than checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.gridShown; }));
    EXPECT_TRUE(
        test_support::doAccessibleAction(kSelf, *enabled->find("push button", "ズーム"), "Press"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.zooms == 1; }));
    // The earlier trees are snapshots; only a new reading can show the box as checked.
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
    // Waiting here makes sure the window has been read before the panel exists, which is the case
    // this test is about.
    ASSERT_TRUE(test_support::waitForAccessibleWindow(kSelf, "窓"));
    // The window is the parent and deletes the panel.
    auto* panel = new SkinnedPanel(&window);
    panel->show();
    const auto tree = test_support::readAccessibleTree(kSelf);
    ASSERT_TRUE(tree);
    test_support::expectAccessible(*tree, {{"push button", "ズーム"}, {"check box", "目盛り"}});
}

// A drawn page: a text, and a question that holds its two choices; its
// controls replaced as a whole when it turns.
class DrawnPage : public QWidget, public DrawnControls {
public:
    explicit DrawnPage(QWidget* window) : QWidget(window) {
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 200);
        DrawnControl text;
        text.role = QAccessible::Paragraph;
        text.name = QStringLiteral("もじ");
        text.hasText = true;
        text.text = QStringLiteral("春が来た");
        text.rect = QRect(10, 10, 200, 20);
        // Not pressable, so the reader must find no action on it.
        text.pressable = false;
        text.key = 1;
        DrawnControl question;
        question.role = QAccessible::Grouping;
        question.name = QStringLiteral("もんだい");
        question.rect = QRect(10, 40, 200, 60);
        question.pressable = false;
        question.key = 2;
        DrawnControl choice;
        choice.role = QAccessible::RadioButton;
        choice.checkable = true;
        // An index into controls: 1 is the question. The order in the list below must therefore
        // keep the question second.
        choice.parent = 1;
        choice.focusable = true;
        // Both choices start as copies of one pattern; their names, places and the checked state
        // are filled in afterwards by position.
        controls = {text, question, choice, choice};
        controls[2].name = QStringLiteral("はい");
        controls[2].rect = QRect(10, 50, 90, 40);
        controls[3].name = QStringLiteral("いいえ");
        controls[3].rect = QRect(110, 50, 90, 40);
        controls[3].checked = true;
    }
    int drawnControlCount() const override { return static_cast<int>(controls.size()); }
    DrawnControl drawnControl(int index) const override {
        DrawnControl control = controls[static_cast<std::size_t>(index)];
        // Focus isn't stored in the list but worked out at each call: with keys at 3 only the
        // second choice has it, with -1 no control does.
        control.focused = index == keys;
        return control;
    }
    // Choices exclude each other, so all marks are cleared before the pressed one is set. Pressing
    // index 2 moves the mark from "いいえ" to "はい".
    bool pressDrawnControl(int index) override {
        for (DrawnControl& control : controls)
            control.checked = false;
        controls[static_cast<std::size_t>(index)].checked = true;
        notifyDrawnControlChanged(this, index);
        return true;
    }
    QAccessible::Role drawnWidgetRole() const override { return QAccessible::Document; }
    // Goes with the parent field: the choices are to appear under the question, not beside it.
    bool drawnControlsNest() const override { return true; }
    QString drawnWidgetName() const override { return QStringLiteral("ページ1"); }

    std::vector<DrawnControl> controls;
    int keys = -1;
};

TEST(DrawnControls, HoldOthersShowTextsAndAreReplacedAsAWhole) {
    if (!test_support::onAccessibilityDesktop(640, 480))
        return;
    QWidget window;
    window.setWindowTitle(QStringLiteral("本"));
    window.resize(320, 220);
    DrawnPage& page = *new DrawnPage(&window);
    window.show();
    window.activateWindow();
    page.setFocus();
    const auto tree = test_support::waitForAccessibleWindow(kSelf, "本");
    ASSERT_TRUE(tree);
    const AccessibleNode* document = tree->find("document frame", "ページ1");
    ASSERT_NE(document, nullptr) << tree->outline();
    // Four controls but two children: the text and the question, with both choices one level down.
    ASSERT_EQ(document->children.size(), 2u) << document->outline();
    const AccessibleNode& text = document->children[0];
    EXPECT_EQ(text.role, "paragraph");
    EXPECT_EQ(text.text, "春が来た");
    EXPECT_TRUE(text.actions.empty()) << "a text offers no press";
    const AccessibleNode& question = document->children[1];
    EXPECT_EQ(question.name, "もんだい");
    ASSERT_EQ(question.children.size(), 2u) << question.outline();
    EXPECT_EQ(question.children[0].role, "radio button");
    EXPECT_EQ(question.children[0].name, "はい");
    EXPECT_FALSE(question.children[0].has("checked"));
    EXPECT_TRUE(question.children[1].has("checked"));
    // The question's first child is entry 2 of the page's list, which is why controls[2] is
    // watched next.
    EXPECT_TRUE(test_support::doAccessibleAction(kSelf, question.children[0], "Toggle"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.controls[2].checked; }));

    // The keys on a choice: the reader follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.hasFocus(); }));
    // Set before the notification, so that the control already reports itself focused when it is
    // asked for.
    page.keys = 3;
    notifyDrawnControlFocused(&page, 3);
    const auto focus = test_support::waitForAccessibleFocus(kSelf);
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->name, "いいえ");

    // Turned: the text stays (changed), the question goes, a picture comes.
    page.keys = -1;
    // Keeps only the text, with its key 1, and drops the question together with the choices that
    // name it as parent. Leaving a choice behind would leave it with a parent index that means
    // something else.
    page.controls.resize(1);
    page.controls[0].text = QStringLiteral("夏が来た");
    DrawnControl picture;
    picture.role = QAccessible::Graphic;
    picture.name = QStringLiteral("え");
    picture.rect = QRect(10, 40, 100, 100);
    picture.pressable = false;
    page.controls.push_back(picture);
    // One call after all the changes, when the list is complete again: text at 0, picture at 1.
    notifyDrawnControlsReplaced(&page);
    const auto turned = test_support::readAccessibleTree(kSelf);
    ASSERT_TRUE(turned);
    // Nodes belong to the tree they were found in, so the document is looked up again in the new
    // one.
    document = turned->find("document frame", "ページ1");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->children.size(), 2u) << document->outline();
    EXPECT_EQ(document->children[0].text, "夏が来た");
    EXPECT_EQ(document->children[1].role, "image");
    // A choice of the old page must not linger in the reader's tree.
    EXPECT_EQ(turned->find("radio button", "はい"), nullptr);
}

} // namespace
} // namespace platform
