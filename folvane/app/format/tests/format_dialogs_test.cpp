// The text frame and shape property dialogs and the font size pop-up,
// driven by real clicks and keys: what they show from their members and
// what they give back.

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/app/dialogs/controls/dialog_template.h"
#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/format/dialogs/font_point_dialog.h"
#include "folvane/app/format/dialogs/text_background_property_dialog.h"
#include "folvane/app/format/dialogs/text_prim_property_dialog.h"
#include "folvane/app/format/dialogs/zukei_prim_property_dialog.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace folvane {
namespace {

using test::ClickButton;
using test::WhenModal;

// The folder is created first because saving an image does not create missing folders. The folder
// macro has to be a string literal, since it is joined to the slash at compile time.
void Screenshot(QWidget& window, const char* name) {
    std::filesystem::create_directories(FOLVANE_SCREENSHOT_DIR);
    EXPECT_TRUE(window.grab().save(QString(FOLVANE_SCREENSHOT_DIR "/") + name));
}

// Reports a missing control with its id. EXPECT is used because ASSERT works only in functions
// that return void; the id must name a control of the given type in the dialog.
template <typename Control> Control& Find(QWidget& dialog, int id) {
    Control* control = ControlById<Control>(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return *control;
}

// The checked width radio (1059 to 1062) as its index, -1 for none.
int CheckedRadio(QWidget& dialog) {
    // The ids follow the order of WidthOfRadio, so 1059 stands for width 1, 1060 for 2, 1061 for 8
    // and 1062 for 16.
    for (int i = 0; i < 4; ++i) {
        if (Find<QRadioButton>(dialog, 1059 + i).isChecked()) {
            return i;
        }
    }
    return -1;
}

// Fills the values through ShapeDialogFor, so the dialogs are tested with what the rules really
// produce. A rounded rectangle has two labelled sliders, here at 30 and 60, and two empty labels.
ShapeDialogValues RoundedRectangle() {
    ShapeSelection shape;
    shape.shapeType.Set(SHAPE_ROUND_RECTANGLE);
    shape.lineColour.Set(0x0000FF);
    shape.fillColour.Set(0x00FF00);
    shape.lineOn.Set(1);
    shape.fillOn.Set(1);
    shape.lineWidth.Set(2);
    shape.param1.Set(30);
    shape.param2.Set(60);
    return *ShapeDialogFor(shape);
}

TEST(FormatDialogsTest, TheWidthTextIsLimitedWhenLeftAndTheRadiosFollowIt) {
    struct Case {
        const char* typed;
        QString shown;
        int radio;
    };
    for (const Case& c :
         {Case{"20", "16", 3}, Case{"0", "1", 0}, Case{"5", "5", -1}, Case{"8", "8", 2}}) {
        // A new dialog for each case, so each one starts at width 2 with radio 1 checked.
        CZukeiPrimPropertyDialog dialog(nullptr);
        dialog.values = RoundedRectangle();
        // The steps must be handed over before DoModal, which does not return until the dialog is
        // closed; they run while it is open.
        WhenModal([&](QWidget& shown) {
            auto& width = Find<QLineEdit>(shown, 1020);
            EXPECT_EQ(width.text(), "2");
            EXPECT_EQ(CheckedRadio(shown), 1);
            width.setFocus();
            width.selectAll();
            QTest::keyClicks(&width, c.typed);
            // The limit applies when the field loses the focus, not while typing: 20 becomes 16
            // and checks radio 3, while 5 is kept and leaves no radio checked.
            QTest::keyClick(&width, Qt::Key_Tab); // leaves the field
            EXPECT_EQ(width.text(), c.shown) << c.typed;
            EXPECT_EQ(CheckedRadio(shown), c.radio) << c.typed;
            ClickButton(shown, "1");
        });
        ASSERT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.values.lineWidth, c.shown.toInt());
    }
}

TEST(FormatDialogsTest, ARadioSetsItsWidthAndCancelKeepsTheMembers) {
    CZukeiPrimPropertyDialog dialog(nullptr);
    dialog.values = RoundedRectangle();
    WhenModal([&](QWidget& shown) {
        // Radio 1062 writes 16 into the width text at once, but only in the controls.
        QTest::mouseClick(&Find<QRadioButton>(shown, 1062), Qt::LeftButton);
        EXPECT_EQ(Find<QLineEdit>(shown, 1020).text(), "16");
        QTest::mouseClick(&Find<QCheckBox>(shown, 1004), Qt::LeftButton);
        // Button 2 closes without copying the controls back, so the width stays 2 and keepFrame
        // stays 1 although both controls were changed.
        ClickButton(shown, "2");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.values.lineWidth, 2);
    EXPECT_EQ(dialog.values.keepFrame, 1);
}

TEST(FormatDialogsTest, SliderRowsShowOnlyWithALabelAndGiveTheirPositions) {
    CZukeiPrimPropertyDialog dialog(nullptr);
    dialog.values = RoundedRectangle();
    WhenModal([&](QWidget& shown) {
        EXPECT_EQ(Find<QLabel>(shown, 1016).text(), platform::qsjis("よこの丸め"));
        EXPECT_EQ(Find<QLabel>(shown, 1086).text(), platform::qsjis("値指定(1～16)"));
        // The labels and sliders of the first two rows; the four ids of the next loop belong to
        // the rows whose labels are empty.
        for (const int id : {1016, 1017, 1069, 1070, 1076, 1077, 1078, 1079}) {
            EXPECT_TRUE(Find<QWidget>(shown, id).isVisible()) << id;
        }
        for (const int id : {1018, 1019, 1071, 1072}) {
            EXPECT_FALSE(Find<QWidget>(shown, id).isVisible()) << id;
        }
        auto& first = Find<QSlider>(shown, 1069);
        EXPECT_EQ(first.value(), 30);
        EXPECT_EQ(first.minimum(), 1);
        EXPECT_EQ(first.maximum(), 100);
        first.setFocus();
        // End moves the slider from 30 to its maximum of 100. The second slider is not touched and
        // must give back its 60.
        QTest::keyClick(&first, Qt::Key_End);
        Screenshot(shown, "folvane_shape_properties.png");
        ClickButton(shown, "1");
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.values.sliderPosition[0], 100);
    EXPECT_EQ(dialog.values.sliderPosition[1], 60);

    // A shape without labels shows no slider; a line has no background.
    ShapeSelection line;
    // Only the type is set, so everything else in the summary is absent, and the dialog still has
    // to open.
    line.shapeType.Set(SHAPE_LINE);
    CZukeiPrimPropertyDialog lineDialog(nullptr);
    lineDialog.values = *ShapeDialogFor(line);
    WhenModal([&](QWidget& shown) {
        for (const int id : {1016, 1017, 1018, 1019, 1069, 1070, 1071, 1072, 1007}) {
            EXPECT_FALSE(Find<QWidget>(shown, id).isVisible()) << id;
        }
        // The background chip 1007 is hidden above, while for these controls the test asks that
        // they are disabled.
        EXPECT_FALSE(Find<QWidget>(shown, 1073).isEnabled());
        EXPECT_FALSE(Find<QWidget>(shown, 1004).isEnabled());
        EXPECT_FALSE(Find<QWidget>(shown, 1005).isEnabled());
        // The width is typed as plain digits, so the input method is off in this field; the text
        // input dialog wants it on.
        EXPECT_FALSE(Find<QLineEdit>(shown, 1020).testAttribute(Qt::WA_InputMethodEnabled));
        Screenshot(shown, "folvane_shape_properties_line.png");
        ClickButton(shown, "2");
    });
    EXPECT_EQ(lineDialog.DoModal(), 2);
}

TEST(FormatDialogsTest, ChoosingAFrameColourClearsTheTickOfItsRemoveBox) {
    CZukeiPrimPropertyDialog dialog(nullptr);
    dialog.values = RoundedRectangle();
    // The box means remove while the member means keep, so keepFrame 0 shows as a tick.
    dialog.values.keepFrame = 0;
    dialog.values.frameHasColour = false;
    WhenModal([&](QWidget& shown) {
        auto& remove = Find<QCheckBox>(shown, 1004);
        EXPECT_TRUE(remove.isChecked());
        // The colour dialog opens from inside the click further down, so its steps have to be in
        // place before that click. The click returns once the colour dialog is closed, and the box
        // can be checked straight after.
        WhenModal(
            [&](QWidget& colours) {
                EXPECT_EQ(colours.windowTitle(), platform::qsjis("色のせってい"));
                // A chip without a colour starts the dialog at black.
                EXPECT_EQ(qobject_cast<QColorDialog*>(&colours)->currentColor(), QColor(Qt::black));
                test::ChooseInColorDialog(colours, QColor(0x11, 0x22, 0x33));
            },
            &shown);
        QTest::mouseClick(&Find<CColorStatic>(shown, 1006), Qt::LeftButton);
        EXPECT_FALSE(remove.isChecked());
        ClickButton(shown, "1");
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.values.keepFrame, 1);
    EXPECT_TRUE(dialog.values.frameHasColour);
    // Red is the low byte: 0x11, 0x22 and 0x33 for red, green and blue give 0x332211.
    EXPECT_EQ(dialog.values.frameColour, 0x332211u);
}

TEST(FormatDialogsTest, TheFrameDialogShowsMixedSwitchesPartlyTickedAndGivesThemBack) {
    CTextBackgroundPropertyDialog dialog(nullptr);
    // The state 2 must appear as a partial tick and come back as 2 when nobody clicks the box. The
    // background's 0 shows as a full tick, and one click clears it and gives 1.
    dialog.keepFrame = 2;
    dialog.keepBackground = 0;
    dialog.frameColor = {true, 0x0000FF};
    WhenModal([&](QWidget& shown) {
        EXPECT_EQ(shown.windowTitle(), platform::qsjis("わくのはいけいせってい"));
        EXPECT_EQ(Find<QCheckBox>(shown, 1004).checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(Find<QCheckBox>(shown, 1005).checkState(), Qt::Checked);
        EXPECT_TRUE(Find<CColorStatic>(shown, 1006).HasColor());
        EXPECT_FALSE(Find<CColorStatic>(shown, 1007).HasColor());
        Screenshot(shown, "folvane_text_background.png");
        QTest::mouseClick(&Find<QCheckBox>(shown, 1005), Qt::LeftButton);
        ClickButton(shown, "1");
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.keepFrame, 2);
    EXPECT_EQ(dialog.keepBackground, 1);

    // The same dialog object is shown a second time; with removable at 0 neither box can be used,
    // whatever its tick.
    dialog.removable = 0;
    WhenModal([&](QWidget& shown) {
        EXPECT_FALSE(Find<QCheckBox>(shown, 1004).isEnabled());
        EXPECT_FALSE(Find<QCheckBox>(shown, 1005).isEnabled());
        ClickButton(shown, "2");
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}

TEST(FormatDialogsTest, TheTextInputTakesAtMost990CharactersWithTheInputMethodOpen) {
    CTextPrimPropertyDialog dialog(nullptr);
    dialog.text = platform::sjis("まえの文");
    WhenModal([&](QWidget& shown) {
        auto& edit = Find<QPlainTextEdit>(shown, 1001);
        // The edit has the focus as soon as the dialog opens, without a click.
        EXPECT_EQ(shown.focusWidget(), &edit);
        EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_EQ(edit.toPlainText(), platform::qsjis("まえの文"));
        Screenshot(shown, "folvane_text_input.png");
        // Selecting everything makes the typing replace the old text, so the count starts from
        // zero: of 995 keys the last 5 are refused and 990 remain.
        edit.selectAll();
        QTest::keyClicks(&edit, QString(995, QChar('a')));
        EXPECT_EQ(edit.toPlainText().size(), CTextPrimPropertyDialog::kMaxCharacters);
        ClickButton(shown, "1");
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.text, std::string(990, 'a'));
}

class FontPointDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setGeometry(100, 100, 500, 400);
        owner.show();
        // The pop-up test sends a click to this window's handle, so the window must really be on
        // the screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        // The pop-up opens relative to the cursor. This point lies well inside the owner, which
        // leaves its top left corner free for a click outside the pop-up.
        QCursor::setPos(300, 250);
    }
    QWidget owner;
};

TEST_F(FontPointDialogTest, StartedAtTwelveItShowsTwelveSelectedAndAClickOutsideCancels) {
    const QPoint cursor = QCursor::pos();
    // A size of 12.5 selects the entry 12, but the member must keep its fraction: after the cancel
    // it is still 12.5 and not 12.
    CFontPointDialog popup(12.5f, &owner);
    QListWidget* list = nullptr;
    // The timer is queued before TrackPopup and fires in the event loop that runs while the pop-up
    // is open. The lambda uses locals by reference, which is fine as TrackPopup returns before
    // they go.
    QTimer::singleShot(0, [&] {
        list = popup.findChild<QListWidget*>("1087");
        ASSERT_NE(list, nullptr);
        // 8 pixels right of and below the cursor (the offscreen screen adds
        // its window margin).
        const QPoint offset = popup.pos() - cursor;
        EXPECT_TRUE(offset.x() >= 8 && offset.x() <= 10 && offset.y() >= 8 && offset.y() <= 10)
            << offset.x() << "," << offset.y();
        EXPECT_EQ(list->count(), 89);
        EXPECT_EQ(list->currentItem()->text(), "12");
        Screenshot(popup, "folvane_font_point.png");
        // The press lands outside the pop-up, on the window below it.
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    // The click outside ends the call with 2, the same result as Esc, and the pop-up is hidden by
    // then.
    EXPECT_EQ(popup.TrackPopup(), 2);
    EXPECT_EQ(popup.size, 12.5f);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(FontPointDialogTest, AClickedSizeIsChosenAndEscCancels) {
    CFontPointDialog popup(0.0f, &owner);
    QTimer::singleShot(0, [&] {
        auto* list = popup.findChild<QListWidget*>("1087");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->selectedItems().isEmpty()); // sizes that differ select nothing
        // Row 40 holds the size 48, which the result below confirms.
        QListWidgetItem* item = list->item(40);
        // The row has to be scrolled into view first; otherwise its rectangle lies outside the
        // viewport and the click would miss it.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    });
    EXPECT_EQ(popup.TrackPopup(), 1);
    EXPECT_EQ(popup.size, 48.0f);

    CFontPointDialog escaped(24.0f, &owner);
    // The key goes to whichever widget has the focus, so this also needs the pop-up to take the
    // focus by itself when it opens.
    QTimer::singleShot(0, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(escaped.TrackPopup(), 2);
    EXPECT_EQ(escaped.size, 24.0f);
}

} // namespace
} // namespace folvane
