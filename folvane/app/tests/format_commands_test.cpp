// The formatting commands on the binder's real editor window: tool-bar
// clicks, the face menu, the size pop-up, double clicks and the property
// and colour dialogs, driven as a user drives them.

#include "app_fixture.h"

#include "folvane/app/dialogs/controls/color_static.h"
#include "folvane/app/dialogs/controls/dialog_template.h"
#include "folvane/app/dialogs/controls/testing/dialog_driver.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/tool_bar.h"
#include "platform/qt_text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

namespace folvane::test {
namespace {

// Drives the binder's own main window. A test places objects straight into page slots, refreshes
// the view, selects with mouse clicks, presses a tool-bar button and then reads the same objects
// back. Handlers for dialogs and menus are set up before the click that opens them.
class FormatCommandsTest : public BinderAppTest {
protected:
    // The view belongs to the main frame, so it is fetched after InitInstance has succeeded.
    // Waiting for the window to become active matters because later steps send keys and open
    // pop-ups. A failed assertion here keeps the test body from running.
    void SetUp() override {
        BinderAppTest::SetUp();
        ASSERT_TRUE(binder.InitInstance(""));
        view = &binder.MainFrame()->View();
        binder.MainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(binder.MainFrame()));
    }
    CPageData& page() { return binder.Document()->page(); }
    // Sums up the selected objects in one record. For italic, state 1 means the objects agree and
    // value holds what they agree on.
    SelectionInfo Summary() {
        SelectionInfo info;
        page().selection().GetInfo(info);
        return info;
    }
    // A page point in the page edit window.
    QPoint At(int x, int y) { return {x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin}; }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view->PageEdit(), Qt::LeftButton, modifiers, At(x, y));
    }
    void DoubleClick(int x, int y) {
        QTest::mouseDClick(view->PageEdit(), Qt::LeftButton, {}, At(x, y));
    }
    // Looks the button up by command and clicks the centre of its rectangle, computed from the
    // bar's present width and button size. A disabled button fails the test, so tests that need a
    // disabled command call view->OnCommand instead. This member hides the free function of the
    // same name, which is why dialog buttons are pressed through test::ClickButton.
    void ClickButton(ToolBarIndex index, int command) {
        CabsToolBar& bar = *view->ToolBar(index);
        ASSERT_TRUE(bar.isVisible());
        for (int i = 0; i < bar.buttons().count(); ++i) {
            if (bar.buttons()[i].command == command) {
                ASSERT_FALSE(bar.buttons().IsDisabled(i)) << command;
                const QRect r = bar.buttons().ButtonRect(i, bar.width(), bar.ButtonSize());
                QTest::mouseClick(&bar, Qt::LeftButton, {}, r.center());
                return;
            }
        }
        FAIL() << "no button " << command;
    }
    // Two text frames side by side, left one at (150, 150).
    std::pair<PRIM_RichTEXT*, PRIM_RichTEXT*> TwoTextFrames() {
        // The pointers lead into page slots 0 and 1, so a test can set fields directly and later
        // see what a command stored there.
        return {&PlaceText(page(), 0, {150, 150, 160, 60, 1}, sjis("あいう")),
                &PlaceText(page(), 1, {450, 150, 160, 60, 2}, sjis("えお"))};
    }
    // The left one clicked, then the right one added with Shift.
    void SelectBoth() {
        // The frames were placed in the page data behind the view's back, so the view is refreshed
        // before it is clicked.
        view->RefreshAll();
        Click(150, 150);
        Click(450, 150, Qt::ShiftModifier);
        ASSERT_EQ(page().selection().CountSelected(), 2);
    }
    // The result of Find is dereferenced at once, so the command must be on that bar. The
    // reference shows the button's state at the time it is read; ask again after a command.
    const ToolButton& Button(ToolBarIndex index, int command) {
        return *view->ToolBar(index)->buttons().Find(command);
    }
    void Screenshot(QWidget& window, const char* name) {
        std::filesystem::create_directories(FOLVANE_SCREENSHOT_DIR);
        EXPECT_TRUE(window.grab().save(QString(FOLVANE_SCREENSHOT_DIR "/") + name));
    }

    // Constructed together with the fixture but started in SetUp, so MainFrame() and Document()
    // are used after that point.
    Ce_fovinaApp binder{Probe()};
    CChildView* view = nullptr;
};

// With one frame italic and the other not, the first click clears italic on both and the second
// sets it on both.
TEST_F(FormatCommandsTest, ItalicOnAMixedSelectionGoesFromAllAndThenToAll) {
    auto [a, b] = TwoTextFrames();
    a->italic = 1;
    SelectBoth();
    EXPECT_EQ(Button(kRichTextBar, kCmdItalic).check, 2); // mixed
    ClickButton(kRichTextBar, kCmdItalic);
    // State 1 with value 0: both frames now agree, and what they agree on is "not italic".
    EXPECT_EQ(Summary().text.italic.state, 1);
    EXPECT_EQ(Summary().text.italic.value, 0);
    ClickButton(kRichTextBar, kCmdItalic);
    EXPECT_EQ(a->italic, 1);
    EXPECT_EQ(b->italic, 1);
    EXPECT_EQ(Button(kRichTextBar, kCmdItalic).check, 1);
    EXPECT_TRUE(binder.Document()->modified());
    // Centred, then bold for the two.
    ClickButton(kRichTextBar, kCmdAlignCentre);
    ClickButton(kRichTextBar, kCmdBold);
    EXPECT_EQ(a->align, TEXT_ALIGN_CENTER);
    EXPECT_EQ(b->bold, 1);
    EXPECT_TRUE(boxes.empty());
    Screenshot(*binder.MainFrame(), "folvane_formatted_text_frames.png");
}

// One press moves the spacing by 5, within 0 to 190. When the selected frames differ, the command
// counts from 0 and gives both the same result.
TEST_F(FormatCommandsTest, LineSpacingStopsAtItsBoundsAndAMixedSpacingStartsAfresh) {
    auto [a, b] = TwoTextFrames();
    a->linePitch = 185;
    view->RefreshAll();
    Click(150, 150);
    ClickButton(kRichTextBar, kCmdLineSpacingWider);
    EXPECT_EQ(a->linePitch, 190);
    // At 190 the wider button gives up; the command itself keeps 190.
    EXPECT_EQ(Button(kRichTextBar, kCmdLineSpacingWider).disabled, 1);
    // Sent straight to the view because the button is disabled now and ClickButton would fail on
    // it.
    view->OnCommand(kCmdLineSpacingWider);
    EXPECT_EQ(a->linePitch, 190);

    SelectBoth();
    ClickButton(kRichTextBar, kCmdLineSpacingWider);
    // Frame a stood at 190 and b at another value, so the spacing was mixed: 0 + 5 = 5 for both,
    // not 195 or a step from either one.
    EXPECT_EQ(a->linePitch, 5);
    EXPECT_EQ(b->linePitch, 5);
    b->linePitch = 100;
    // A mixed spacing disables narrower; the command starts from 0.
    view->RefreshAll();
    EXPECT_EQ(Button(kRichTextBar, kCmdLineSpacingNarrower).disabled, 1);
    // The frames hold 5 and 100, so the command starts from 0. A step down would pass the lower
    // bound, so both end at 0.
    view->OnCommand(kCmdLineSpacingNarrower);
    EXPECT_EQ(a->linePitch, 0);
    EXPECT_EQ(b->linePitch, 0);
}

// One locked seal in the selection is skipped silently while the other changes. When both are
// locked, the command shows a message and opens no menu.
TEST_F(FormatCommandsTest, TheFaceMenuChangesTheUnlockedAndAFullLockRefusesIt) {
    PRIM_LABEL& locked = PlaceSeal(page(), 0, {150, 150, 120, 60, 1});
    PRIM_LABEL& open = PlaceSeal(page(), 1, {450, 150, 120, 60, 2});
    locked.prim.lock = LOCK_FULL;
    view->RefreshAll();
    Click(150, 150);
    Click(450, 150, Qt::ShiftModifier);
    // The menu runs its own event loop inside the button click below, so the keys must be queued
    // first. The timer fires once that loop turns.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 4);
        EXPECT_EQ(menu->actions()[1]->text(), platform::qsjis("ＭＳ 明朝"));
        // The first Down highlights the first entry and the second Down moves to index 1, the face
        // whose text was checked above.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    ClickButton(kPeelSealBar, kCmdSealFontFace);
    EXPECT_EQ(open.FontFace(), u"ＭＳ 明朝");
    EXPECT_EQ(locked.FontFace(), u"ＭＳ ゴシック");
    EXPECT_TRUE(boxes.empty());

    // With the second seal locked as well, nothing in the selection can change.
    open.prim.lock = LOCK_FULL;
    view->RefreshAll();
    ClickButton(kPeelSealBar, kCmdSealFontFace);
    EXPECT_EQ(Texts(), std::vector<std::string>{"かんぜんロック中のため、へんこうできません"});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The pop-up opens with the present size highlighted. A click elsewhere closes it without storing
// anything, while a click on a row stores that size and updates the text on the bar's button.
TEST_F(FormatCommandsTest, TheSizePopUpStartsAtTheSizeAndAClickOutsideLeavesIt) {
    PRIM_RichTEXT& text = PlaceText(page(), 0, {200, 150, 160, 60, 1}, sjis("字"));
    text.pointSize = 12.0f;
    view->RefreshAll();
    Click(200, 150);
    QTimer::singleShot(0, [this] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->findChild<QListWidget*>("1087")->currentItem()->text(), "12");
        QTest::mouseClick(binder.MainFrame()->windowHandle(), Qt::LeftButton, {}, QPoint(600, 700));
    });
    ClickButton(kRichTextBar, kCmdFontSize);
    EXPECT_EQ(text.pointSize, 12.0f);

    QTimer::singleShot(0, [] {
        auto* list = QApplication::activePopupWidget()->findChild<QListWidget*>("1087");
        // Rows begin at size 8 and go up by one, so size 48 is row 48 - 8 = 40.
        QListWidgetItem* item = list->item(48 - 8);
        // Row 40 may lie below the visible part of the list; scrolling first puts its rectangle
        // inside the viewport, where the click can reach it.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    });
    ClickButton(kRichTextBar, kCmdFontSize);
    EXPECT_EQ(text.pointSize, 48.0f);
    EXPECT_EQ(view->ToolBar(kRichTextBar)->buttons().Find(kCmdFontSize)->text.data(),
              std::string("48"));
}

// Opening the colour dialog is enough to change the remembered colour: after Esc, the context and
// the button hold the text's own colour. Choosing a colour changes the text and the remembered
// colour together.
TEST_F(FormatCommandsTest, CancellingTheTextColourStillSetsTheBarsColourToTheStart) {
    PRIM_RichTEXT& text = PlaceText(page(), 0, {200, 150, 160, 60, 1}, sjis("色"));
    text.color = 0x0000FF;
    view->RefreshAll();
    Click(200, 150);
    // Registered before the click because ClickButton does not return until the dialog has closed.
    WhenModal([](QWidget& colours) { QTest::keyClick(&colours, Qt::Key_Escape); });
    ClickButton(kRichTextBar, kCmdTextColour);
    EXPECT_EQ(binder.Context().lastTextColor, 0x0000FFu);
    EXPECT_EQ(Button(kRichTextBar, kCmdTextColour).colour, 0x0000FFu);

    WhenModal([](QWidget& colours) { ChooseInColorDialog(colours, QColor(0, 0x80, 0)); });
    ClickButton(kRichTextBar, kCmdTextColour);
    EXPECT_EQ(text.color, 0x008000u);
    EXPECT_EQ(binder.Context().lastTextColor, 0x008000u);
}

TEST_F(FormatCommandsTest, TheFrameDialogRemovesATextFramesFrame) {
    PRIM_RichTEXT& text = PlaceText(page(), 0, {200, 150, 160, 60, 1}, sjis("わく"));
    text.drawBorder = 1;
    text.fillBackground = 1;
    view->RefreshAll();
    Click(200, 150);
    WhenModal([](QWidget& dialog) {
        // The box reflects drawBorder = 1, so a single click clears it. OK then stores 0 for the
        // border and leaves the background fill at 1.
        QTest::mouseClick(ControlById<QCheckBox>(dialog, 1004), Qt::LeftButton);
        test::ClickButton(dialog, "1");
    });
    ClickButton(kRichTextBar, kCmdTextBackground);
    EXPECT_EQ(text.drawBorder, 0);
    EXPECT_EQ(text.fillBackground, 1);
}

// For a line, the colour chosen for the frame is written to the fill as well, replacing the
// different fill set at the start.
TEST_F(FormatCommandsTest, ADoubleClickedLineTakesItsFrameColourAsItsFill) {
    PRIM_SHAPE& line = PlaceShape(page(), 0, {200, 200, 200, 0, 1}, SHAPE_LINE);
    line.fillColour = 0x00FF00;
    view->RefreshAll();
    Click(200, 200);
    ASSERT_EQ(page().selection().CountSelected(), 1);
    WhenModal([this](QWidget& dialog) {
        Screenshot(dialog, "folvane_shape_properties_of_a_line.png");
        // The inner handler is registered while the property dialog is already up, just before the
        // click on chip 1006 that opens the colour dialog over it.
        WhenModal([](QWidget& colours) { ChooseInColorDialog(colours, QColor(0x40, 0, 0)); },
                  &dialog);
        QTest::mouseClick(ControlById<CColorStatic>(dialog, 1006), Qt::LeftButton);
        test::ClickButton(dialog, "1");
    });
    DoubleClick(200, 200);
    // Stored colours keep red in the lowest byte, so QColor(0x40, 0, 0) becomes 0x000040.
    EXPECT_EQ(line.lineColour, 0x000040u);
    EXPECT_EQ(line.fillColour, 0x000040u);
}

TEST_F(FormatCommandsTest, TheShapeBarsSettingsTakeABigArrowsParametersWithinBounds) {
    PRIM_SHAPE& arrow = PlaceShape(page(), 0, {250, 200, 200, 100, 1}, SHAPE_BIG_ARROW);
    arrow.param1 = 50;
    view->RefreshAll();
    Click(250, 200);
    WhenModal([](QWidget& dialog) {
        auto* thickness = ControlById<QSlider>(dialog, 1070);
        ASSERT_TRUE(thickness->isVisible());
        thickness->setFocus();
        // End takes the slider to its maximum, so the values read after OK are those at the top of
        // its range.
        QTest::keyClick(thickness, Qt::Key_End);
        EXPECT_FALSE(ControlById<QSlider>(dialog, 1071)->isVisible());
        test::ClickButton(dialog, "1");
    });
    ClickButton(kShapeBar, kCmdShapeProperties);
    EXPECT_EQ(arrow.param1, 50);
    EXPECT_EQ(arrow.param2, 100);

    // Cancel changes nothing.
    binder.Document()->SetModified(false);
    // The modified flag was cleared just above because the earlier OK may have set it; it must
    // still be clear after Cancel.
    WhenModal([](QWidget& dialog) { test::ClickButton(dialog, "2"); });
    ClickButton(kShapeBar, kCmdShapeProperties);
    EXPECT_FALSE(binder.Document()->modified());
}

TEST_F(FormatCommandsTest, APictureFramesColoursTakeItsFrameWidth) {
    PRIM_DRAW& frame = PlacePicture(page(), 0, {250, 200, 120, 100, 1});
    frame.borderWidth = 2;
    view->RefreshAll();
    Click(250, 200);
    WhenModal([](QWidget& dialog) {
        EXPECT_FALSE(ControlById<CColorStatic>(dialog, 1007)->isVisible());
        // No point is given, so the click lands on the centre of control 1062. Together with OK it
        // turns the width from 2 into 16.
        QTest::mouseClick(ControlById<QWidget>(dialog, 1062), Qt::LeftButton);
        test::ClickButton(dialog, "1");
    });
    ClickButton(kPictureBar, kCmdPictureColours);
    EXPECT_EQ(frame.borderWidth, 16);
}

// A command that opens one of the property dialogs: the objects it is
// given, the dialog's answer before OK or Cancel, and the objects' values
// the test reads before and after.
struct PropertyCommandCase {
    // Becomes the last part of the test's name, so it must be unique in the table and use
    // characters that GoogleTest accepts there.
    const char* name;
    ToolBarIndex bar;
    int command;
    // Places the objects: one at (150, 150), and a second at (450, 150)
    // when twoObjects.
    bool twoObjects;
    // Runs before the view is refreshed and anything is selected. It must put an object where the
    // test clicks.
    std::function<void(CPageData&)> place;
    // Runs twice per test, first before Cancel and then before OK, so its checks of starting
    // values must hold both times. It must not close the dialog itself; Run does that.
    std::function<void(QWidget&)> answer;
    // Reads the fields a command may change, and some it must leave alone, as one flat list that
    // can be compared whole.
    std::function<std::vector<uint32_t>(const CPageData&)> values;
    // Listed in the same order as values returns them.
    std::vector<uint32_t> afterOk;
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const PropertyCommandCase& c, std::ostream* os) {
    *os << c.name;
}

// A control of the property dialogs by its template id.
template <typename Control> Control* Part(QWidget& dialog, int id) {
    auto* control = dialog.findChild<Control*>(QStringLiteral("control%1").arg(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Clicks a colour chip in an open property dialog, checks the colour the colour dialog starts
// with, and chooses another. The handler is set first because the click opens the colour dialog.
void PickChip(QWidget& dialog, int chip, const QColor& expectedStart, const QColor& chosen) {
    WhenModal(
        [expectedStart, chosen](QWidget& colours) {
            EXPECT_EQ(qobject_cast<QColorDialog*>(&colours)->currentColor(), expectedStart);
            ChooseInColorDialog(colours, chosen);
        },
        &dialog);
    QTest::mouseClick(Part<QWidget>(dialog, chip), Qt::LeftButton);
}

// Puts the two objects' values side by side: text, text, line, line, fill, fill. Expected lists in
// the table follow this order.
std::vector<uint32_t> CardColours(const auto& first, const auto& second) {
    return {first.textColour,  second.textColour, first.lineColour,
            second.lineColour, first.fillColour,  second.fillColour};
}

const PropertyCommandCase kPropertyCommands[] = {
    {"SealFrameColour",
     kPeelSealBar,
     kCmdSealColours,
     true,
     [](CPageData& page) {
         // Text and fill colours are equal in both seals and the line colours differ, so the
         // dialog meets both a shared and a mixed value. Afterwards just the two line colours
         // should have changed.
         PRIM_LABEL& a = PlaceSeal(page, 0, {150, 150, 120, 60, 1});
         PRIM_LABEL& b = PlaceSeal(page, 1, {450, 150, 120, 60, 2});
         a.textColour = b.textColour = 0x0000FF;
         a.lineColour = 0x00FF00;
         b.lineColour = 0xFF0000;
         a.fillColour = b.fillColour = 0x00FFFF;
     },
     [](QWidget& dialog) {
         EXPECT_FALSE(Part<QWidget>(dialog, 1010)->isVisible());
         // The frames differ: the chip starts black.
         PickChip(dialog, 1006, Qt::black, QColor(0x40, 0, 0));
     },
     [](const CPageData& page) {
         return CardColours(page.Slot<PRIM_LABEL>(0), page.Slot<PRIM_LABEL>(1));
     },
     {0x0000FF, 0x0000FF, 0x000040, 0x000040, 0x00FFFF, 0x00FFFF}},
    {"StickyNoteBackground",
     kStickyNoteBar,
     kCmdStickyNoteColours,
     true,
     [](CPageData& page) {
         PRIM_BALLOON& a = PlaceBalloon(page, 0, {150, 150, 120, 60, 1});
         PRIM_BALLOON& b = PlaceBalloon(page, 1, {450, 150, 120, 60, 2});
         a.lineColour = 0x00FF00;
         b.lineColour = 0xFF0000;
         a.fillColour = b.fillColour = 0x00FFFF;
     },
     [](QWidget& dialog) { PickChip(dialog, 1007, QColor(0xFF, 0xFF, 0), QColor(0, 0x80, 0)); },
     [](const CPageData& page) {
         return CardColours(page.Slot<PRIM_BALLOON>(0), page.Slot<PRIM_BALLOON>(1));
     },
     {0, 0, 0x00FF00, 0xFF0000, 0x008000, 0x008000}},
    {"StickyNoteKind",
     kStickyNoteBar,
     kCmdStickyNoteKind,
     true,
     [](CPageData& page) {
         PlaceBalloon(page, 0, {150, 150, 120, 60, 1}).balloonType = BALLOON_ELLIPSE;
         PlaceBalloon(page, 1, {450, 150, 120, 60, 2}).balloonType = BALLOON_BURST;
     },
     [](QWidget& dialog) {
         for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
             EXPECT_FALSE(radio->isChecked()); // the kinds differ
         }
         // One choice gives both notes the same kind, although they started as an ellipse and a
         // burst.
         QTest::mouseClick(Part<QRadioButton>(dialog, 1035), Qt::LeftButton);
     },
     [](const CPageData& page) {
         return std::vector<uint32_t>{
             static_cast<uint32_t>(page.Slot<PRIM_BALLOON>(0).balloonType),
             static_cast<uint32_t>(page.Slot<PRIM_BALLOON>(1).balloonType)};
     },
     {BALLOON_FLOWER, BALLOON_FLOWER}},
    {"QuestionTextColour",
     kQuestionBar,
     kCmdQuestionColours,
     false,
     [](CPageData& page) {
         PlaceQuestion(page, {150, 150, 200, 100, 1});
     },
     [](QWidget& dialog) {
         // The panel's own line colour 0x0A0000.
         PickChip(dialog, 1010, QColor(0, 0, 0x0A), QColor(0, 0, 0x80));
     },
     [](const CPageData& page) {
         const PRIM_QUESTION& q = page.Slot<PRIM_QUESTION>(0);
         return std::vector<uint32_t>{q.lineColour, q.boxColour, q.panelColour};
     },
     {0x800000, 0xFFFFFF, 0x0080FF}},
    {"QuestionProperties",
     kQuestionBar,
     kCmdQuestionProperties,
     false,
     [](CPageData& page) {
         PlaceQuestion(page, {150, 150, 200, 100, 1}).layout = 1;
     },
     [](QWidget& dialog) {
         // Layout 1 checks radio 1022, and choosing 1027 stores layout 6, so the id is the layout
         // plus 1021. This check holds on the second run because Cancel kept layout 1.
         EXPECT_TRUE(Part<QRadioButton>(dialog, 1022)->isChecked());
         QTest::mouseClick(Part<QRadioButton>(dialog, 1027), Qt::LeftButton);
         auto* heading = Part<QLineEdit>(dialog, 1032);
         // Selecting the old heading makes the typed characters replace it rather than join it.
         heading->selectAll();
         QTest::keyClicks(heading, "A1");
         QTest::mouseClick(Part<QCheckBox>(dialog, 1061), Qt::LeftButton);
     },
     [](const CPageData& page) {
         const PRIM_QUESTION& q = page.Slot<PRIM_QUESTION>(0);
         // The third caption element must be 0, which shows that the new heading ends after "A1"
         // with nothing left of the old one.
         return std::vector<uint32_t>{static_cast<uint32_t>(q.layout),
                                      q.captions[0][0],
                                      q.captions[0][1],
                                      q.captions[0][2],
                                      q.correct[0],
                                      q.correct[1]};
     },
     {6, u'A', u'1', 0, 1, 1}},
};

class PropertyCommandTest : public FormatCommandsTest,
                            public ::testing::WithParamInterface<PropertyCommandCase> {
protected:
    // Opens the case's dialog, lets the case fill it in, then presses OK or Cancel. The values can
    // be read as soon as this returns, since the click lasts until the dialog is closed.
    void Run(bool ok) {
        WhenModal([ok](QWidget& dialog) {
            GetParam().answer(dialog);
            test::ClickButton(dialog, ok ? "button1" : "button2");
        });
        ClickButton(GetParam().bar, GetParam().command);
    }
};

// Cancel comes first so that the same unchanged objects serve for the OK pass. The modified flag
// is cleared after placing and selecting, so what it shows comes from the command alone.
TEST_P(PropertyCommandTest, OkStoresTheDialogsValuesAndCancelKeepsTheObjects) {
    const PropertyCommandCase& c = GetParam();
    c.place(page());
    view->RefreshAll();
    Click(150, 150);
    if (c.twoObjects) {
        Click(450, 150, Qt::ShiftModifier);
    }
    ASSERT_EQ(page().selection().CountSelected(), c.twoObjects ? 2 : 1);
    const std::vector<uint32_t> before = c.values(page());
    binder.Document()->SetModified(false);
    Run(false);
    EXPECT_EQ(c.values(page()), before);
    EXPECT_FALSE(binder.Document()->modified());
    Run(true);
    EXPECT_EQ(c.values(page()), c.afterOk);
    EXPECT_TRUE(binder.Document()->modified());
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, PropertyCommandTest, ::testing::ValuesIn(kPropertyCommands),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace folvane::test
