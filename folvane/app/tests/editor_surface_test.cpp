// The binder's editing surface in the child view, driven by real mouse, key
// and drop events: the tool bars for the selection, the keys of the view,
// the object clipboard, the page list and the picture drop.

#include "editor_view_fixture.h"

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/page_list_window.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/start/application_state.h"
#include "folvane/app/tests/editor_view_fixture.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/document/testing/rich_text_support.h"
#include "folvane/editor/editor_keys.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/tool_bar.h"
#include "folvane/sound/mci_sound.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/handoff/clipboard_formats.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace folvane {
namespace {

using platform::sjis;

// One message box as the recorder saw it. The text is already converted from cp932 to UTF-8, so
// tests can compare it with plain literals.
struct Box {
    std::string text;
    platform::BoxButtons buttons;
};

// Right-clicks the widget and reads the pop-up menu the click opens (its
// items' texts and whether each is enabled), then closes it. The menu runs
// its own loop inside the click, so a look at every turn of the loop finds
// it; a click that opens none returns without one.
std::vector<std::pair<std::string, bool>> MenuItemsOfRightClick(QWidget* widget, QPoint at,
                                                                bool* opened) {
    std::vector<std::pair<std::string, bool>> items;
    *opened = false;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The timer keeps firing until the click returns, so the opened flag stops a second look
        // from adding the same items twice.
        if (menu == nullptr || !menu->isVisible() || *opened) {
            return;
        }
        *opened = true;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                // The text goes through fromQString, so callers compare it with sjis() literals
                // and not with UTF-8 ones.
                items.emplace_back(platform::fromQString(action->text()), action->isEnabled());
            }
        }
        // Closing the menu ends its loop. Without it the mouseClick below would not return.
        menu->close();
    });
    // The timer has to run before the click, since the click blocks for as long as the menu is
    // open.
    look.start();
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    return items;
}

// Shared ground of the editor tests: a document, the application state and a child view built on
// them by Open. A test may place objects straight into the page before Open. Once the view exists,
// changes written to the page or context behind its back need RefreshAll before the bars are read.
class EditorSurfaceTest : public ::testing::Test {
protected:
    DocumentFixture f;
    ApplicationState app;
    QWidget frame;
    // Null until Open runs. Bar, Click, Key and the helpers built on them go through this pointer,
    // so Open has to come first.
    CChildView* view = nullptr;
    std::vector<Box> boxes;
    // The reply to boxes that offer more than Ok. It is read when the box appears, so a test can
    // change it between two key presses.
    int answer = platform::BoxYes;
    // Takes the place of real message boxes, which would wait for a user. Each request is recorded
    // and answered at once: Ok-only boxes get BoxOk, the others the current answer.
    platform::ScopedMessageBoxHandler recorder{[this](const platform::MessageBoxRequest& r) {
        boxes.push_back({platform::cp932ToUtf8(r.text), r.buttons});
        return r.buttons == platform::BoxButtons::Ok ? static_cast<int>(platform::BoxOk) : answer;
    }};

    CPageData& page() { return f.document->page(); }

    void Open() { view = test::OpenChildView(frame, *f.document, app); }
    CabsToolBar& Bar(ToolBarIndex index) { return *view->ToolBar(index); }
    // Names the visible bars in the fixed order of the list below, so expected values must follow
    // that order: object, context, arrangement. A bar counts as visible in Qt only when its parent
    // windows are shown too.
    std::vector<std::string> ShownContextPlaces() {
        std::vector<std::string> shown;
        for (const ToolBarIndex i :
             {kObjectBar, kEmptyObjectBar, kTextBar, kRichTextBar, kPeelSealBar, kLinkBar,
              kShapeBar, kStickyNoteBar, kQuestionBar, kPictureBar, kEmptyContextBar, kArrangeBar,
              kEmptyArrangeBar}) {
            if (Bar(i).isVisible()) {
                shown.push_back(Bar(i).objectName().toStdString());
            }
        }
        return shown;
    }
    // A page point in the page edit window.
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = {}) {
        // Page coordinates start inside the window's margin, so page point (200, 200) is sent as
        // (200 + kMargin, 200 + kMargin).
        QTest::mouseClick(view->PageEdit(), Qt::LeftButton, modifiers,
                          QPoint(x + CPageEditWindow::kMargin, y + CPageEditWindow::kMargin));
    }
    // Keys go to the child view itself and not to the page edit window, even while a text frame is
    // being edited.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view, key, modifiers);
    }
    // Looks the button up by its command id, so tests don't depend on its position in the bar.
    const ToolButton& Button(ToolBarIndex bar, int command) {
        const ToolButton* button = Bar(bar).buttons().Find(command);
        EXPECT_NE(button, nullptr) << command;
        return *button;
    }
    std::string ButtonText(ToolBarIndex bar, int command) {
        return platform::cp932ToUtf8(Button(bar, command).text.data());
    }
    void Screenshot(QWidget& window, const char* name) { SaveScreenshot(window, name); }
};

TEST_F(EditorSurfaceTest, EachKindShowsItsContextBarWhenSelected) {
    // Each case pairs a placement with the bars expected once that object is selected. The first
    // two numbers of a placement are the object's centre, which is why one click at (200, 200)
    // hits every kind.
    const std::vector<std::pair<std::function<void()>, std::vector<std::string>>> cases = {
        {[&] {
             PlaceSeal(page(), 0, {200, 200, 100, 60, 1});
         },
         {"m_objectBar", "m_peelSealBar", "m_arrangeBar"}},
        {[&] {
             PlaceBalloon(page(), 0, {200, 200, 120, 60, 1});
         },
         {"m_objectBar", "m_stickyNoteBar", "m_arrangeBar"}},
        {[&] {
             PlaceShape(page(), 0, {200, 200, 100, 60, 1});
         },
         {"m_objectBar", "m_shapeBar", "m_arrangeBar"}},
        {[&] {
             PlaceText(page(), 0, {200, 200, 120, 60, 1}, sjis("あいう"));
         },
         {"m_objectBar", "m_richTextBar", "m_arrangeBar"}},
        {[&] {
             PlacePicture(page(), 0, {200, 200, 100, 80, 1});
         },
         {"m_objectBar", "m_pictureBar", "m_arrangeBar"}},
        {[&] {
             PlaceLinkUnit(page(), 0, {200, 200, 100, 60, 1});
         },
         {"m_objectBar", "m_linkBar", "m_arrangeBar"}},
        {[&] {
             PlaceQuestion(page(), {200, 200, 200, 100, 1});
         },
         {"m_objectBar", "m_questionBar", "m_arrangeBar"}},
    };
    Open();
    for (const auto& [place, bars] : cases) {
        // Clears the object of the case before, so that the click can hit just the one placed
        // next.
        page().Reset();
        place();
        // The object was written straight into the page data. The view has to catch up before it
        // is clicked.
        view->RefreshAll();
        Click(200, 200);
        // The middle bar is the one that differs between the cases, so it labels a failure.
        EXPECT_EQ(ShownContextPlaces(), bars) << bars[1];
        // The largest object reaches from (100, 150) to (300, 250), so this point misses them all
        // and clears the selection. The object bar stays, while the other two places fall back to
        // their empty bars.
        Click(600, 560); // empty space
        EXPECT_EQ(
            ShownContextPlaces(),
            (std::vector<std::string>{"m_objectBar", "m_emptyContextBar", "m_emptyArrangeBar"}));
    }
}

TEST_F(EditorSurfaceTest, TextFramesOfDifferentSizesReadZeroAndQuestionMarks) {
    PRIM_RichTEXT& small = PlaceText(page(), 0, {150, 150, 120, 60, 1}, sjis("小"));
    small.pointSize = 12.5f;
    small.SetFaceName(small.WholeText(), sjis("ＭＳ ゴシック"));
    PRIM_RichTEXT& large = PlaceText(page(), 1, {400, 150, 120, 60, 2}, sjis("大"));
    large.pointSize = 24.0f;
    large.SetFaceName(large.WholeText(), sjis("ＭＳ 明朝"));
    Open();
    Click(150, 150);
    // The size is shown without its fraction: 12.5 points read "12".
    EXPECT_EQ(ButtonText(kRichTextBar, kCmdFontSize), "12");
    EXPECT_EQ(ButtonText(kRichTextBar, kCmdFontFace), " ＭＳ ゴシック");
    // Shift adds the second frame to the selection. With 12.5 against 24 points and two different
    // faces there is no common value to show, so the size reads "0" and the face two question
    // marks.
    Click(400, 150, Qt::ShiftModifier);
    EXPECT_EQ(page().selection().CountSelected(), 2);
    EXPECT_EQ(ButtonText(kRichTextBar, kCmdFontSize), "0");
    EXPECT_EQ(ButtonText(kRichTextBar, kCmdFontFace), " ？？");
    Screenshot(frame, "folvane_editor_rich_text_bar.png");
}

TEST_F(EditorSurfaceTest, AQuestionPageShowsTheEmptyBarsWhateverIsSelected) {
    // The trailing true makes the seal selected from the start, without a click. The page flag
    // below still wins over that selection, and all three places show their empty bars.
    PlaceSeal(page(), 0, {200, 200, 100, 60, 1, true});
    page().kyozaiFlag = 1;
    Open();
    EXPECT_EQ(
        ShownContextPlaces(),
        (std::vector<std::string>{"m_emptyObjectBar", "m_emptyContextBar", "m_emptyArrangeBar"}));
}

TEST_F(EditorSurfaceTest, TheShapeModeKeepsTheShapeBarWithItsPropertiesDisabled) {
    Open();
    // Sets the mode with nothing selected. The shape bar follows the mode, but the arrangement
    // place follows the selection and stays empty, and the properties button has no shape to act
    // on.
    f.context.contextKind = PRIM_KIND::Shape;
    view->RefreshAll();
    EXPECT_EQ(ShownContextPlaces(),
              (std::vector<std::string>{"m_objectBar", "m_shapeBar", "m_emptyArrangeBar"}));
    EXPECT_EQ(Button(kShapeBar, kCmdShapeProperties).disabled, 1);
}

// Three presses of Delete on the same two selected seals: both locked, one unlocked and answered
// No, then answered Yes. A removed seal shows as a slot whose inUse is cleared.
TEST_F(EditorSurfaceTest, DeleteRefusesAFullyLockedSelectionAndKeepsItInAMixedOne) {
    PRIM_LABEL& a = PlaceSeal(page(), 0, {100, 100, 60, 40, 1, true});
    PRIM_LABEL& b = PlaceSeal(page(), 1, {300, 100, 60, 40, 2, true});
    a.prim.lock = LOCK_FULL;
    b.prim.lock = LOCK_FULL;
    Open();
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "かんぜんロック中のため、消せません");
    EXPECT_TRUE(a.prim.inUse && b.prim.inUse);

    // Unlocking one seal is enough to turn the refusal into a question.
    b.prim.lock = 0;
    // Drops the refusal box, so that the count below covers the second press alone.
    boxes.clear();
    answer = platform::BoxNo;
    Key(Qt::Key_Delete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "消してよいですか？");
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_TRUE(b.prim.inUse); // No keeps everything

    answer = platform::BoxYes;
    // Yes removes just the unlocked seal. The fully locked one stays although it was selected too,
    // and the document now counts as modified.
    Key(Qt::Key_Delete);
    EXPECT_TRUE(a.prim.inUse);
    EXPECT_FALSE(b.prim.inUse);
    EXPECT_TRUE(f.document->modified());
}

TEST_F(EditorSurfaceTest, ArrowsTabAndLocksAsTheViewTakesThem) {
    PRIM_LABEL& a = PlaceSeal(page(), 0, {100, 100, 40, 40, 1});
    PRIM_LABEL& b = PlaceSeal(page(), 1, {200, 100, 40, 40, 2});
    b.prim.lock = LOCK_MOVE;
    Open();
    Click(100, 100);
    // A plain arrow moves by 1 and one with Shift by 10, so the centre goes from (100, 100) to
    // (101, 110).
    Key(Qt::Key_Right);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(a.prim.cx, 101);
    EXPECT_EQ(a.prim.cy, 110);
    // Tab hands the selection on from the first seal to the second, which is move-locked for the
    // next step.
    Key(Qt::Key_Tab);
    EXPECT_TRUE(b.prim.selected);
    EXPECT_FALSE(a.prim.selected);
    Key(Qt::Key_Left); // all move-locked: nothing, no message
    EXPECT_EQ(b.prim.cx, 200);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorSurfaceTest, CopyAndPasteTwiceMoveEachPasteThirtyFurther) {
    PlaceSeal(page(), 0, {100, 100, 60, 40, 1});
    Open();
    Click(100, 100);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(view->Keys()->ObjectClipboardFilled());
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    // The offset grows by 30 with each paste and counts from the copied place: the first paste
    // lands at 100 + 30 = 130, the second at 100 + 60 = 160.
    EXPECT_EQ(f.context.pasteOffsetX, 60);
    EXPECT_EQ(f.context.pasteOffsetY, 60);
    std::vector<std::pair<int, int>> places;
    // Walks the slots in order, so the original comes first and the pastes follow in the order
    // they were made.
    for (const PRIM_LABEL& seal : page().Slots<PRIM_LABEL>()) {
        if (seal.prim.inUse) {
            places.emplace_back(seal.prim.cx, seal.prim.cy);
        }
    }
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{100, 100}, {130, 130}, {160, 160}}));
    EXPECT_EQ(page().selection().CountSelected(), 1); // the last paste is the selection
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EditorSurfaceTest, PasteWithoutAClipboardFileDoesNothingAndABrokenOneKeepsThePage) {
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {100, 100, 60, 40, 1, true});
    Open();
    // Starts from an unmodified document, so that the check below speaks for the paste key alone.
    f.document->SetModified(false);
    Key(Qt::Key_V, Qt::ControlModifier); // no clipboard file: nothing, silently
    EXPECT_EQ(f.context.pasteOffsetX, 0);
    EXPECT_FALSE(f.document->modified());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(page().selection().CountSelected(), 1);

    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before the key is pressed.
    std::ofstream(std::filesystem::path(f.folders.workRoot) /
                  std::string(PageStore::kObjectClipboard))
        << "not a clipboard";
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes.size(), 1u); // the stream's status text
    // A failed paste doesn't advance the offset, so the next good one would still start at the
    // first step.
    EXPECT_EQ(f.context.pasteOffsetX, 0);
    EXPECT_TRUE(seal.prim.inUse); // what was on the page stays
}

TEST_F(EditorSurfaceTest, ClickedToolBarButtonsSendTheirCommandsAndDisabledOnesNothing) {
    PlaceSeal(page(), 0, {100, 100, 60, 40, 1});
    Open();
    // Every command of the file bar is built: none is disabled, and each
    // shows its tip.
    CabsToolBar& files = Bar(kFileBar);
    ASSERT_EQ(files.buttons().count(), 5);
    for (int i = 0; i < files.buttons().count(); ++i) {
        EXPECT_FALSE(files.buttons().IsDisabled(i)) << i;
    }
    // With buttons 56 pixels wide, 4 * 56 + 28 = 252 is the middle of the fifth and last button.
    QTest::mouseMove(&files, QPoint(4 * 56 + 28, 28));
    EXPECT_FALSE(files.HoverText().isEmpty());
    // A button left disabled on any bar neither shows a tip nor takes a press.
    for (int index = 0; index < kToolBarCount; ++index) {
        CabsToolBar& bar = Bar(static_cast<ToolBarIndex>(index));
        // Hidden bars are passed over, since the check is about what a user can reach with the
        // mouse.
        if (!bar.isVisible()) {
            continue;
        }
        for (int i = 0; i < bar.buttons().count(); ++i) {
            // Enabled buttons and entries without a command are skipped. What remains are real
            // commands that are switched off.
            if (!bar.buttons().IsDisabled(i) || bar.buttons()[i].command == 0) {
                continue;
            }
            // The place is worked out from the bar's present width and button size, so the check
            // holds for any layout of the bar.
            const QPoint at = bar.buttons().ButtonRect(i, bar.width(), bar.ButtonSize()).center();
            QTest::mouseMove(&bar, at);
            EXPECT_TRUE(bar.HoverText().isEmpty()) << bar.buttons()[i].command;
            QTest::mouseClick(&bar, Qt::LeftButton, {}, at);
            EXPECT_EQ(bar.buttons()[i].pressed, 0) << bar.buttons()[i].command;
        }
    }
    Screenshot(frame, "folvane_editor_frame.png");
}

// The preview button plays the binder in the viewer's preview and shows the
// editor's page again when it closes.
TEST_F(EditorSurfaceTest, ThePreviewButtonShowsTheViewer) {
    PlaceSeal(page(), 0, {100, 100, 60, 40, 1});
    MciSound sound;
    app.sound = &sound;
    Open();
    CabsToolBar& files = Bar(kFileBar);
    // Stays -1 if the bar has no preview button, and the assertion below then stops the test
    // before a place is computed from it.
    int preview = -1;
    for (int i = 0; i < files.buttons().count(); ++i) {
        preview = files.buttons()[i].command == kCmdPreview ? i : preview;
    }
    ASSERT_GE(preview, 0);
    QString title;
    // Must be queued before the click: the viewer is modal and runs its loop inside the click,
    // where this call gets its turn. If no viewer opened, the title would stay empty and the
    // comparison after the click would fail.
    QTimer::singleShot(0, [&title] {
        QWidget* viewer = QApplication::activeModalWidget();
        ASSERT_NE(viewer, nullptr);
        title = viewer->windowTitle();
        QTest::keyClick(viewer, Qt::Key_Escape); // closes as the close button does
    });
    const QRect button = files.buttons().ButtonRect(preview, files.width(), files.ButtonSize());
    QTest::mouseClick(&files, Qt::LeftButton, {}, button.center());
    EXPECT_EQ(title, platform::qsjis("プレビュー"));
    // Back in the editor, the output flag is clear and the binder stands on the page it was on
    // before the preview.
    EXPECT_EQ(f.context.outputFlag, 0);
    EXPECT_EQ(f.document->currentPage(), 0);
}

TEST_F(EditorSurfaceTest, PageListClicksSwitchPagesAndTheRightClickOffersPaste) {
    Open();
    // InsertPage returns 0 on success. Two inserts make sure that the list has entries 1 and 2 to
    // click.
    ASSERT_EQ(f.document->store().InsertPage(false), 0);
    ASSERT_EQ(f.document->store().InsertPage(false), 0);
    // Gives the test a known starting page, so that the switch to page 1 below is really the work
    // of the click.
    view->ShowPage(0);
    CPageListWindow& list = *view->PageList();
    const int top = list.EntryTop(1);
    const int thumbnail = f.document->store().entry(1).thumbnailHeight;
    // Aims at half the thumbnail's height below the entry's top. The events go to the viewport
    // because that is where a Qt scroll area receives its mouse input.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(108, top + thumbnail / 2));
    EXPECT_EQ(f.document->currentPage(), 1);
    // Near the edges a click does nothing.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, list.EntryTop(2) + 10));
    EXPECT_EQ(f.document->currentPage(), 1);

    // On empty space a right click opens nothing.
    bool opened = true;
    MenuItemsOfRightClick(list.viewport(), QPoint(108, list.viewport()->height() - 5), &opened);
    EXPECT_FALSE(opened);

    // Only the question-page clipboard readable: paste is offered.
    std::ofstream(std::filesystem::path(f.folders.workRoot) /
                  std::string(PageStore::kQuestionPageClipboard))
        << "x";
    EXPECT_TRUE(list.CanPastePage());
    const std::vector<std::pair<std::string, bool>> items =
        MenuItemsOfRightClick(list.viewport(), QPoint(108, top + thumbnail / 2), &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(f.document->currentPage(), 1);
    EXPECT_EQ(items,
              (std::vector<std::pair<std::string, bool>>{
                  {sjis("コピー"), true}, {sjis("はりつけ"), true}, {sjis("名前をつける"), true}}));
}

TEST_F(EditorSurfaceTest, AnEditedTextFrameTakesTheKeysTheClipboardAndTheInputMethod) {
    // This local hides the fixture's frame widget, which is why the screenshot below says
    // this->frame.
    PRIM_RichTEXT& frame = PlaceText(page(), 0, {300, 200, 240, 80, 1}, sjis("ab"));
    PRIM_LABEL& seal = PlaceSeal(page(), 0, {100, 400, 60, 40, 2});
    Open();
    // The click selects the frame and the double click opens it for editing.
    Click(300, 200);
    QTest::mouseDClick(view->PageEdit(), Qt::LeftButton, {},
                       QPoint(300 + CPageEditWindow::kMargin, 200 + CPageEditWindow::kMargin));
    QTest::mouseRelease(view->PageEdit(), Qt::LeftButton, {},
                        QPoint(300 + CPageEditWindow::kMargin, 200 + CPageEditWindow::kMargin));
    ASSERT_EQ(f.context.EditedTextFrame(), &frame);
    // The arrangement place is empty while the frame is edited.
    EXPECT_EQ(ShownContextPlaces(), (std::vector<std::string>{"m_objectBar", "m_richTextBar"}));

    // Puts the caret behind "ab", so the typed letters give "abcd".
    Key(Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, "cd");
    Key(Qt::Key_Delete); // at the end: nothing to delete, no question
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TextOf(frame), "abcd");
    // Selects the "d" to the left of the caret. During editing, Ctrl+C sends text to the system
    // clipboard and leaves the object clipboard unfilled.
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("d"));
    EXPECT_FALSE(view->Keys()->ObjectClipboardFilled());

    // Moves the caret between "a" and "b", where the composed text is to go in.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right);
    // Each event carries the whole composition so far, so the second text replaces the first and
    // is not appended to it.
    for (const char* preedit : {"に", "にほん"}) {
        QList<QInputMethodEvent::Attribute> attributes;
        QInputMethodEvent event(QString::fromUtf8(preedit), attributes);
        QApplication::sendEvent(view, &event);
    }
    EXPECT_EQ(view->PageEdit()->Preedit(), QString::fromUtf8("にほん"));
    EXPECT_EQ(TextOf(frame), "abcd"); // nothing before the commit
    // A default event has an empty preedit text, so this one ends the composition and inserts the
    // committed text in one step.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本"));
    QApplication::sendEvent(view, &commit);
    EXPECT_EQ(TextOf(frame), "a日本bcd");
    EXPECT_TRUE(view->PageEdit()->Preedit().isEmpty());
    EXPECT_EQ(seal.prim.cx, 100); // the arrows went to the text
    Screenshot(this->frame, "folvane_editor_text_editing.png");

    // The point lies outside both the text frame, which spans (180, 160) to (420, 240), and the
    // seal.
    Click(650, 500); // a press elsewhere ends editing
    EXPECT_EQ(view->PageEdit()->TextEditor().Frame(), nullptr);
    EXPECT_FALSE(f.context.TextEditing());
}

class PictureDropTest : public EditorSurfaceTest {
protected:
    std::vector<std::string> pictures;
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            // The widths 40, 41 and 42 differ on purpose, so a frame on the page can be traced
            // back to its file.
            QImage image(40 + i, 30, QImage::Format_RGB32);
            image.fill(QColor(40 * i, 100, 200));
            const std::string path = f.base.path() + "/p" + std::to_string(i) + ".png";
            ASSERT_TRUE(image.save(QString::fromStdString(path)));
            pictures.push_back(path);
        }
    }
    // The caller owns the result and must keep it until DropAt returns, because Qt's drag events
    // hold just a pointer to the data.
    std::unique_ptr<QMimeData> Drag(const std::vector<std::string>& files) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& file : files) {
            urls.append(QUrl::fromLocalFile(QString::fromStdString(file)));
        }
        data->setUrls(urls);
        return data;
    }
    // Drags data over the pad and drops it at a point of the page edit
    // window; whether the pad took the drag.
    bool DropAt(QMimeData& data, QPoint at) {
        QWidget* viewport = view->PagePad()->viewport();
        // Drag events are sent to the pad's viewport, so the point is converted to its
        // coordinates. Unlike Click, this adds no margin: a drop at (100, 100) gives a picture
        // centred on page point (100, 100).
        const QPoint inPad = view->PageEdit()->mapTo(viewport, at);
        QDragEnterEvent enter(inPad, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        // A refused enter ends the drag. No drop is sent, as Qt would not deliver one either.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(inPad, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    // Centre and size of each picture in use, in slot order, which is the order of the dropped
    // files.
    std::vector<std::vector<int>> Frames() {
        std::vector<std::vector<int>> frames;
        for (const PRIM_DRAW& picture : page().Slots<PRIM_DRAW>()) {
            if (picture.prim.inUse) {
                frames.push_back(
                    {picture.prim.cx, picture.prim.cy, picture.prim.width, picture.prim.height});
            }
        }
        return frames;
    }
};

TEST_F(PictureDropTest, ThreePicturesLandSixteenPixelsApartAndPileAtTheEdge) {
    Open();
    auto data = Drag(pictures);
    ASSERT_TRUE(DropAt(*data, QPoint(100, 100)));
    // Each picture keeps its pixel size, and its centre moves 16 on from the one before: 100, 116,
    // 132.
    EXPECT_EQ(Frames(), (std::vector<std::vector<int>>{
                            {100, 100, 40, 30}, {116, 116, 41, 30}, {132, 132, 42, 30}}));
    EXPECT_EQ(f.context.contextKind, PRIM_KIND::Draw);
    EXPECT_EQ(ShownContextPlaces(),
              (std::vector<std::string>{"m_objectBar", "m_pictureBar", "m_arrangeBar"}));
    Screenshot(frame, "folvane_editor_dropped_pictures.png");

    // Removes the first three pictures, so that the next reading holds just the ones dropped at
    // the edge.
    page().Reset();
    const int w = f.document->GetPageWidth();
    const int h = f.document->GetPageHeight();
    ASSERT_TRUE(DropAt(*data, QPoint(w - 20, h - 20)));
    // The second centre would be w - 20 + 16 = w - 4, but centres stop 16 pixels short of the
    // right and bottom edges. The second and third therefore share the point (w - 16, h - 16).
    EXPECT_EQ(Frames(),
              (std::vector<std::vector<int>>{
                  {w - 20, h - 20, 40, 30}, {w - 16, h - 16, 41, 30}, {w - 16, h - 16, 42, 30}}));
}

TEST_F(PictureDropTest, RefusedDrags) {
    Open();
    const std::string text = f.base.path() + "/note.txt";
    std::ofstream(text) << "not a picture";
    // One file that is no picture refuses the whole drag, and the good picture beside it isn't
    // taken either.
    auto mixed = Drag({pictures[0], text});
    EXPECT_FALSE(DropAt(*mixed, QPoint(100, 100)));

    // Server files dragged out of the folder client carry its own format.
    auto fromFolderClient = Drag({pictures[0]});
    // The same picture lands when dragged without this format, so it is the added format that
    // causes the refusal.
    fromFolderClient->setData(
        QString::fromStdString(service::ClipboardMimeType(service::kFormatHdropEx)), "x");
    EXPECT_FALSE(DropAt(*fromFolderClient, QPoint(100, 100)));

    // Comes last, since a question page refuses even an ordinary picture and would hide the
    // reasons tested above.
    page().kyozaiFlag = 1;
    auto onQuestionPage = Drag({pictures[0]});
    EXPECT_FALSE(DropAt(*onQuestionPage, QPoint(100, 100)));
    // Covers all three attempts at once: no picture was placed and no message was shown.
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace folvane
