// The colour chip as it paints and answers a click, and the colour dialog
// started at a colour, driven by real clicks and keys.

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/editor/dialogs/color_std_dialog.h"
#include "platform/qt_text.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(DialogControlsTest, AChipShowsItsColourOrGreyQuestionMarksOnBlack) {
    CColorStatic chip;
    chip.resize(60, 24);
    const QImage empty = chip.grab().toImage();
    const QPoint middle(30, 12);
    bool grey = false;
    // Where the glyphs fall depends on the font, so a stretch of the middle row is searched for
    // one neutral pixel brighter than 100. The black ground alone has 0 in each channel and could
    // not pass.
    for (int x = 10; x < 50; ++x) {
        const QColor c = empty.pixelColor(x, 12);
        grey = grey || (c.red() > 100 && c.red() == c.green() && c.green() == c.blue());
    }
    EXPECT_TRUE(grey); // "？？"
    // This point is inside the frame but away from the centred text, so it shows the bare ground.
    EXPECT_EQ(empty.pixelColor(4, 4), QColor(Qt::black));

    chip.SetColor(0x0000FF); // red in the low byte
    EXPECT_TRUE(chip.HasColor());
    EXPECT_EQ(chip.grab().toImage().pixelColor(middle), QColor(255, 0, 0));
}

TEST(DialogControlsTest, AClickedChipTellsItsDialog) {
    CColorStatic chip;
    chip.resize(60, 24);
    int clicks = 0;
    chip.SetClicked([&] { ++clicks; });
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(30, 12));
    // A button answers the left mouse button alone, so the count stays at 1.
    QTest::mouseClick(&chip, Qt::RightButton, {}, QPoint(30, 12));
    EXPECT_EQ(clicks, 1);
}

// To the keys and a screen reader the chip is a button: a stop of Tab that
// Space presses, named by its label, its colour said.
TEST(DialogControlsTest, AChipIsAButtonOfItsLabelThatTheKeysPress) {
    QWidget window;
    // Made before the chip, so Tab leads from this edit to the chip; the label between them takes
    // no focus.
    auto* before = new QLineEdit(&window);
    auto* label = new QLabel(QString::fromUtf8("わくの色"), &window);
    auto* chip = new CColorStatic(&window);
    label->setBuddy(chip);
    chip->setGeometry(0, 40, 60, 24);
    int clicks = 0;
    chip->SetClicked([&] { ++clicks; });
    window.show();
    window.activateWindow();
    // Focus and keys need an active window, so the rest would mean nothing without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(chip->hasFocus());
    QTest::keyClick(chip, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(chip);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "わくの色");
    EXPECT_EQ(face->text(QAccessible::Description).toStdString(), "色なし");
    // The same accessible object is asked again, which shows that SetColor renews the description
    // of a chip already in use.
    chip->SetColor(0x0000FF);
    EXPECT_EQ(face->text(QAccessible::Description).toStdString(), "赤 255、緑 0、青 0");
}

TEST(DialogControlsTest, TheColourDialogStartsAtItsColourAndGivesTheChosenOne) {
    CColorStdDialog dialog(nullptr, 0x00FF00);
    // Armed before DoModal, which blocks until the window closes; the steps run from inside its
    // event loop.
    test::WhenModal([](QWidget& shown) {
        EXPECT_EQ(shown.windowTitle(), platform::qsjis("色のせってい"));
        EXPECT_EQ(qobject_cast<QColorDialog*>(&shown)->currentColor(), QColor(0, 255, 0));
        test::ChooseInColorDialog(shown, QColor(0x12, 0x34, 0x56));
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    // Red 0x12 goes to the low byte, green 0x34 to the middle and blue 0x56 to the high one,
    // giving 0x563412.
    EXPECT_EQ(dialog.GetColor(), 0x563412u);

    CColorStdDialog cancelled(nullptr, 0x00FF00);
    test::WhenModal([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_EQ(cancelled.DoModal(), 2);
    // Cancelling keeps the colour the dialog was started with.
    EXPECT_EQ(cancelled.GetColor(), 0x00FF00u);
}

} // namespace
} // namespace folvane
