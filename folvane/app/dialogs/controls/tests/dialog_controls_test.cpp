// The colour chip as it paints and answers a click, and the colour dialog
// started at a colour, driven by real clicks and keys.

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/editor/dialogs/color_std_dialog.h"
#include "platform/qt_text.h"

#include <QImage>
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
    for (int x = 10; x < 50; ++x) {
        const QColor c = empty.pixelColor(x, 12);
        grey = grey || (c.red() > 100 && c.red() == c.green() && c.green() == c.blue());
    }
    EXPECT_TRUE(grey); // "？？"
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
    QTest::mouseClick(&chip, Qt::RightButton, {}, QPoint(30, 12));
    EXPECT_EQ(clicks, 1);
}

TEST(DialogControlsTest, TheColourDialogStartsAtItsColourAndGivesTheChosenOne) {
    CColorStdDialog dialog(nullptr, 0x00FF00);
    test::WhenModal([](QWidget& shown) {
        EXPECT_EQ(shown.windowTitle(), platform::qsjis("色のせってい"));
        EXPECT_EQ(qobject_cast<QColorDialog*>(&shown)->currentColor(), QColor(0, 255, 0));
        test::ChooseInColorDialog(shown, QColor(0x12, 0x34, 0x56));
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetColor(), 0x563412u);

    CColorStdDialog cancelled(nullptr, 0x00FF00);
    test::WhenModal([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Escape); });
    EXPECT_EQ(cancelled.DoModal(), 2);
    EXPECT_EQ(cancelled.GetColor(), 0x00FF00u);
}

} // namespace
} // namespace folvane
