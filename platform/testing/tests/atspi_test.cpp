// The screen reader's view of this test's own windows, read back through a
// real AT-SPI client: what the checks every program's test makes see, and
// what they catch.

#include "platform/testing/atspi_desktop.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace platform::test_support {
namespace {

// Set during static initialisation, before main runs; applicationPid() is static and needs no
// application object. The tests read their own process through it.
const qint64 kSelf = QCoreApplication::applicationPid();

// The controls start without a parent and pass to the dialog through its layout, so the dialog
// deletes them and nothing here may. The icon button gets neither text nor accessible name, which
// is what the first test needs to find.
struct Window {
    QDialog dialog;
    QPushButton* save = new QPushButton(QStringLiteral("ほぞん"));
    QCheckBox* box = new QCheckBox(QStringLiteral("ひな型として保存"));
    QLineEdit* edit = new QLineEdit(QStringLiteral("授業.qvx"));
    QToolButton* icon = new QToolButton;
    int pressed = 0;

    Window() {
        dialog.setWindowTitle(QStringLiteral("サーバーへほぞん"));
        auto* layout = new QVBoxLayout(&dialog);
        // The layout already belongs to the dialog, so addWidget makes each control the dialog's
        // child at once.
        for (QWidget* widget : std::initializer_list<QWidget*>{save, box, edit, icon})
            layout->addWidget(widget);
        box->setChecked(true);
        // A line edit's text is its content, not its name, so the name a reader speaks is set
        // apart from it.
        edit->setAccessibleName(QStringLiteral("ファイル名"));
        // The lambda keeps this, so a Window must stay where it was built; its QDialog member
        // already rules out copies.
        QObject::connect(save, &QPushButton::clicked, [this] { ++pressed; });
        dialog.show();
    }
};

TEST(AccessibleTree, ReadsRolesNamesStatesAndTextsAndFindsTheUnnamedControl) {
    if (!onAccessibilityDesktop(640, 480))
        return;
    Window window;
    // Disabled on purpose: the check below must still report the button, so being disabled does
    // not excuse a control from having a name.
    window.icon->setEnabled(false);
    const auto tree = waitForAccessibleWindow(kSelf, "サーバーへほぞん");
    ASSERT_TRUE(tree);
    // This pointer leads into tree, so tree must outlive every use of it.
    const AccessibleNode* dialog = tree->window("サーバーへほぞん");
    ASSERT_NE(dialog, nullptr) << tree->outline();
    EXPECT_EQ(dialog->role, "dialog");
    expectAccessible(*dialog, {
                                  {"push button", "ほぞん", {"enabled", "focusable"}},
                                  {"check box", "ひな型として保存", {"checked"}},
                                  {"text", "ファイル名", {"editable"}, {}, "授業.qvx"},
                              });
    // The icon-only button has no name, and the check says which it is.
    const auto unnamed = everyControlNamed(*dialog);
    EXPECT_FALSE(unnamed);
    // The two escapes are the corner brackets the message puts round a name; with nothing between
    // them the name is empty.
    EXPECT_NE(std::string(unnamed.message()).find("push button \u300c\u300d"), std::string::npos)
        << unnamed.message();

    window.icon->setAccessibleName(QStringLiteral("あたらしく"));
    window.box->setChecked(false);
    // The first tree is a snapshot from before the two changes, so a new one is read. The fourth
    // field in the list below holds states that must be absent: "enabled" for the disabled button,
    // "checked" for the box just cleared.
    const auto again = readAccessibleTree(kSelf);
    ASSERT_TRUE(again);
    EXPECT_TRUE(everyControlNamed(*again));
    expectAccessible(*again, {
                                 {"push button", "あたらしく", {}, {"enabled"}},
                                 {"check box", "ひな型として保存", {}, {"checked"}},
                             });
}

TEST(AccessibleTree, AnActionPressesTheButton) {
    if (!onAccessibilityDesktop(640, 480))
        return;
    Window window;
    const auto tree = waitForAccessibleWindow(kSelf, "サーバーへほぞん");
    ASSERT_TRUE(tree);
    const AccessibleNode* save = tree->find("push button", "ほぞん");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(doAccessibleAction(kSelf, *save, "Press"));
    // Qt animates the press: the click comes once the button is drawn up again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.pressed == 1; }));
}

TEST(AccessibleTree, TheFocusIsReadWhereItIsAndOnceItMoved) {
    if (!onAccessibilityDesktop(640, 480))
        return;
    Window window;
    // Qt gives a widget the keyboard focus only in an active window, so the window is activated
    // before the focus is asked for.
    window.dialog.activateWindow();
    window.edit->setFocus();
    const auto edit = waitForAccessibleFocus(kSelf);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->role, "text");
    EXPECT_EQ(edit->name, "ファイル名");
    window.box->setFocus();
    // The node read before is handed in as the place the focus is leaving; the differing paths
    // below prove that the answer is not that old node.
    const auto box = waitForAccessibleFocus(kSelf, &*edit);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name, "ひな型として保存");
    EXPECT_NE(box->path, edit->path);
}

TEST(AccessibleTree, ParsesTheReadersAnswerAndRefusesOtherText) {
    const auto tree = parseAccessibleTree(
        R"({"role":"application","name":"x","states":[],"children":[
              {"role":"frame","name":"窓","states":["active"],"children":[
                {"role":"push button","name":"","states":["enabled"],"actions":["Press"],
                 "children":[]},
                {"role":"label","name":"","states":[],"children":[]},
                {"role":"text","name":"名","states":["editable"],"text":"abc","children":[]}]}]})");
    ASSERT_TRUE(tree);
    const AccessibleNode* edit = tree->find("text", "名");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text, "abc");
    // A path lists child indexes from the root down: 0 is the frame under the application, 2 the
    // frame's third child, after the button and the label.
    EXPECT_EQ(edit->path, (std::vector<int>{0, 2}));
    // An unnamed label is no control; an unnamed button is.
    const auto unnamed = everyControlNamed(*tree);
    EXPECT_FALSE(unnamed);
    EXPECT_NE(std::string(unnamed.message()).find("1 control(s)"), std::string::npos)
        << unnamed.message();
    // The first line of a Python traceback is not JSON; it must give no tree at all, not an empty
    // one.
    EXPECT_FALSE(parseAccessibleTree("Traceback (most recent call last):"));
}

} // namespace
} // namespace platform::test_support
