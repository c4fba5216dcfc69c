// Editing a text frame in place: edit mode, keys and typed bytes, the
// clipboard (the application's real one), the input method's result and the
// mouse selection.

#include "folvane/document/editing/text_caret.h"
#include "folvane/document/editing/text_edit_session.h"
#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_layout.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/testing/recording_text_edit_window.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include "folvane/document/testing/binder_state.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"
#include "folvane/document/testing/rich_text_support.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace folvane {
namespace {

// The values equal the Windows virtual-key codes for these keys; OnKeyDown takes them as plain
// ints.
constexpr int kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kRight = 0x27, kUp = 0x26;

// The session is built from the context and the window, so it is declared after both and destroyed
// before them. Selection and composing flag are read from the session, while text, attributes and
// turn are read from the frame.
struct EditFixture : ::testing::Test {
    DocumentContext context;
    RecordingTextEditWindow window;
    std::unique_ptr<PRIM_RichTEXT> frame = std::make_unique<PRIM_RichTEXT>();
    TextEditSession session{context, window};

    // The window has the focus.
    EditFixture() { session.Caret().Create(); }

    // Starts an edit of the fixture's frame with text turned into code page 932. The box gives
    // centre and size, so the frame reaches from 100 to 300 across and from 100 to 200 down.
    void start(std::string_view utf8) {
        frame->InitWithText({200, 150, 200, 100}, platform::utf8ToCp932(utf8));
        frame->prim.selected = 1;
        session.BeginEditing(*frame);
    }
    // The selection start..end with the caret at its start (active 0) or at
    // its end (1), set as the keys and the mouse set it.
    void caret(int start, int end, int active = 0) {
        // The first call drops any selection and sets the anchor, the second extends from it. For
        // 1 to 3 with active 1 the caret goes to 1 and is then extended to 3; with active 0 it
        // goes to 3 and is extended back to 1.
        session.SetCaretIndex(active == 1 ? start : end, false);
        if (start != end) {
            session.SetCaretIndex(active == 1 ? end : start, true);
        }
        // A failed assertion here leaves only this helper, not the test that called it. An empty
        // selection has active end 0 whatever was asked for.
        ASSERT_EQ(state().selStart, start);
        ASSERT_EQ(state().selEnd, end);
        ASSERT_EQ(state().activeEnd, start != end ? active : 0);
    }
    const TextEditState& state() const { return session.State(); }
};

TEST_F(EditFixture, EditModeShowsTheCaretUprightAndTurnsBackAfterwards) {
    frame->InitWithText({200, 150, 200, 100}, "ab");
    // Turned before the edit begins, so that there is something to take off and to restore.
    PrimTransform::Rotate(frame->transform, 90);
    session.BeginEditing(*frame);
    EXPECT_TRUE(window.imeOpen);
    EXPECT_TRUE(session.Caret().OnScreen());
    EXPECT_EQ(frame->transform.isSet, 0);
    session.EndEditing();
    // A null frame is how the session shows that nothing is being edited.
    EXPECT_EQ(session.Frame(), nullptr);
    EXPECT_FALSE(window.imeOpen);
    EXPECT_FALSE(session.Caret().OnScreen());
    EXPECT_EQ(frame->transform.isSet, 1);
    // Centre and width must come through the edit unchanged, although the frame was set upright
    // and turned back.
    EXPECT_EQ(frame->prim.cx, 200);
    EXPECT_EQ(frame->prim.width, 200);
}

TEST_F(EditFixture, AFrameEditedAnewStartsAtTheEndOfItsTextAndTheEditedOneKeepsItsCaret) {
    start("abc");
    caret(1, 2);
    // Beginning the frame already being edited must not restart the edit, so the selection 1 to 2
    // survives. Once the edit has been ended, the same call starts afresh with the caret behind
    // the third letter, at 3.
    session.BeginEditing(*frame);
    EXPECT_EQ(session.Selection(), (TextRange{1, 2}));
    session.EndEditing();
    session.BeginEditing(*frame);
    EXPECT_EQ(session.Selection(), (TextRange{3, 3}));

    // Beginning another frame ends the edit of this one.
    PRIM_RichTEXT other;
    other.InitWithText({200, 300, 200, 100}, "de");
    // There is no EndEditing before this call: the session has to let go of the first frame by
    // itself.
    session.BeginEditing(other);
    EXPECT_EQ(session.Frame(), &other);
    // The other frame is a local of this test and is destroyed before the fixture's session, so
    // its edit is ended while it still exists.
    session.EndEditing();
}

TEST_F(EditFixture, KeysMoveAndExtendTheCaret) {
    struct Case {
        const char* name;
        // The starting selection, with active naming the end that moves: 0 the start, 1 the end.
        int start, end, active;
        int key;
        bool shift, ctrl;
        int wantStart, wantEnd, wantActive;
    };
    // "abc" and the end mark: count 4.
    const std::vector<Case> cases = {
        {"End only collapses", 1, 3, 1, kEnd, false, false, 3, 3, 0},
        {"Home only collapses", 1, 3, 0, kHome, false, false, 1, 1, 0},
        {"Ctrl+End to the end mark", 0, 0, 0, kEnd, false, true, 3, 3, 0},
        {"Ctrl+Shift+Home to the start", 2, 2, 0, kHome, true, true, 0, 2, 0},
        {"Ctrl+Shift+End from the caret", 1, 1, 0, kEnd, true, true, 1, 3, 1},
        {"Left", 2, 2, 0, kLeft, false, false, 1, 1, 0},
        {"Left at the start", 0, 0, 0, kLeft, false, false, 0, 0, 0},
        {"Shift+Right", 1, 1, 0, kRight, true, false, 1, 2, 1},
        {"Right stops before the end", 3, 3, 0, kRight, false, false, 3, 3, 0},
        {"Up on the first line stays there", 2, 2, 0, kUp, false, false, 2, 2, 0},
    };
    // Home on 1 to 3 gives 1 and not 0, which tells a collapse from a move to the start of the
    // line. Ctrl+Shift+End from 1 keeps 1 as the anchor and takes the end to 3, in front of the
    // end mark.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("abc");
        caret(c.start, c.end, c.active);
        // Keys that leave the caret where it is, such as Left at 0 or Up on the first line, still
        // return 1.
        EXPECT_EQ(session.OnKeyDown(c.key, c.shift, c.ctrl), 1);
        EXPECT_EQ(state().selStart, c.wantStart);
        EXPECT_EQ(state().selEnd, c.wantEnd);
        EXPECT_EQ(state().activeEnd, c.wantActive);
        // Ended in each round, because beginning the same frame while it is being edited would
        // keep the old selection.
        session.EndEditing();
    }
}

TEST_F(EditFixture, TypedBytesReturnBackspaceAndEscape) {
    start("");
    const std::string ni = platform::utf8ToCp932("に");
    // The test feeds the character as one lead byte and one trail byte, so it must take exactly
    // two bytes.
    ASSERT_EQ(ni.size(), 2u);
    EXPECT_EQ(session.OnChar(static_cast<uint8_t>(ni[0])), 0); // the lead byte waits
    // Only the end mark is there: the session holds the lead byte back until the next byte
    // arrives.
    EXPECT_EQ(frame->count(), 1);
    EXPECT_EQ(session.OnChar(static_cast<uint8_t>(ni[1])), 1);
    EXPECT_EQ(session.OnChar('a'), 1);
    // Return is sent as 13 and stored as one line feed.
    EXPECT_EQ(session.OnChar(13), 1);
    EXPECT_EQ(session.OnChar(0x01), 0); // not printable
    EXPECT_EQ(TextOf(*frame), "にa\n");
    // A lead byte followed by a byte that cannot trail: both gone.
    EXPECT_EQ(session.OnChar(static_cast<uint8_t>(ni[0])), 0);
    // Trail bytes in code page 932 begin at 0x40, so 0x0A cannot follow the lead byte. Both calls
    // return 0, and the unchanged text below shows that the held byte was dropped too.
    EXPECT_EQ(session.OnChar(0x0A), 0);
    EXPECT_EQ(session.OnChar(27), 1);
    EXPECT_EQ(TextOf(*frame), "にa\n");
    // Backspace removes one character, here the line end typed as 13.
    EXPECT_EQ(session.OnChar(8), 1);
    EXPECT_EQ(TextOf(*frame), "にa");
}

TEST_F(EditFixture, ClipboardTurnsLineEndsAndTabs) {
    QClipboard* board = QGuiApplication::clipboard();
    start("a\nb");
    // The end is exclusive, so 0 to 3 takes both letters and the line end between them.
    caret(0, 3);
    EXPECT_EQ(session.CopyToClipboard(), 1);
    EXPECT_EQ(board->text(), QStringLiteral("a\r\nb"));

    // Going in, the carriage return and line feed become one line feed and the tab becomes one
    // space. The five units on the clipboard therefore add four characters behind the text.
    board->setText(QStringLiteral("x\r\ny\t"));
    caret(3, 3);
    EXPECT_EQ(session.PasteFromClipboard(), 1);
    EXPECT_EQ(TextOf(*frame), "a\nbx\ny ");

    // Replaces the clipboard's text, so the later check proves that the cut wrote to it.
    board->setText(platform::qsjis("日本"));
    caret(0, 2);
    EXPECT_EQ(session.CutToClipboard(), 1);
    EXPECT_EQ(board->text(), QStringLiteral("a\r\n"));
    EXPECT_EQ(TextOf(*frame), "bx\ny ");
}

// After a paste, a cut or the context menu's delete the caret is shown
// where the changed text puts it.
TEST_F(EditFixture, TheShownCaretFollowsTheClipboardAndTheMenusDelete) {
    // Pointers to member functions let one loop run three commands of the same signature through
    // the same checks.
    const struct {
        const char* name;
        int (TextEditSession::*run)();
    } cases[] = {
        {"paste", &TextEditSession::PasteFromClipboard},
        {"cut", &TextEditSession::CutToClipboard},
        {"delete", &TextEditSession::DeleteForward},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled again for every row, because the cut writes its own text to the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        start("abcd");
        caret(1, 3, 1);
        // Shows the caret at index 3 before the command runs. Cutting 1 to 3 from the four letters
        // leaves two, so index 3 no longer exists and a caret left in place would be wrong.
        session.PlaceCaret();
        EXPECT_EQ((session.*c.run)(), 1);
        // The position is taken before PlaceCaret works it out again from the text and selection.
        // The two agree only if the command had already moved the shown caret.
        const IntPoint shown = session.Caret().Position();
        session.PlaceCaret();
        EXPECT_EQ(shown, session.Caret().Position());
        EXPECT_TRUE(session.Caret().OnScreen());
    }
}

TEST_F(EditFixture, TheInputMethodsResultGoesInWithTheTypingAttributes) {
    start("ab");
    caret(1, 1);
    // A copy from before the insertion, so the inserted characters are compared with the
    // attributes in force when the composition began.
    const TypingAttributes typing = frame->typing;
    // One queued result serves the first InsertImeResult and leaves the second with none.
    window.results.push_back(platform::utf8ToCp932("日本"));
    session.UpdateImeWindow();
    EXPECT_EQ(state().composing, 1);
    // The caret is off the screen while the input method composes and comes back when
    // EndImeComposition is called.
    EXPECT_FALSE(session.Caret().OnScreen());
    ASSERT_FALSE(window.forms.empty());
    EXPECT_TRUE(window.forms.back().hasArea);
    // The area is the frame in the main window's coordinates.
    EXPECT_EQ(window.forms.back().area.left, 100 + 236);
    EXPECT_EQ(window.forms.back().area.top, 100 + 148);
    EXPECT_EQ(session.InsertImeResult(), 1);
    session.EndImeComposition();
    EXPECT_EQ(state().composing, 0);
    EXPECT_TRUE(session.Caret().OnScreen());
    EXPECT_EQ(TextOf(*frame), "a日本b");
    // Two old letters, two new characters and the end mark; each two-byte character takes one
    // place, so the new ones are at 1 and 2.
    EXPECT_EQ(frame->count(), 5);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(frame->chars[static_cast<std::size_t>(i)].Key(), typing.key);
    }
    // No result to give: nothing is inserted.
    int messages = 0;
    // Catches the messages for the rest of the test, so the failed insertion can be checked to
    // report once.
    ScopedDocumentMessageSink sink{
        [&messages](const std::string&, DocumentMessageIcon) { ++messages; }};
    EXPECT_EQ(session.InsertImeResult(), 0);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(TextOf(*frame), "a日本b");
}

TEST_F(EditFixture, TheCaretComesBackWhereItWasAfterADeactivation) {
    start("abc");
    ASSERT_TRUE(session.Caret().OnScreen());
    const IntPoint where = session.Caret().Position();
    // The drawn height matters because activation first makes a caret of a fixed starting height
    // and then has to restore this one.
    const int32_t height = session.Caret().DrawnHeight();
    session.Caret().Deactivate();
    EXPECT_FALSE(session.Caret().OnScreen());
    session.Caret().Activate();
    EXPECT_TRUE(session.Caret().OnScreen());
    EXPECT_EQ(session.Caret().Position(), where);
    EXPECT_EQ(session.Caret().DrawnHeight(), height);
    // Whether the caret is meant to be seen is kept apart from whether it is on the screen; both
    // have to return.
    EXPECT_TRUE(session.Caret().visible());
}

TEST_F(EditFixture, ThePageHandsEditingOnAndTheCaretFollowsTheFocus) {
    auto page = std::make_unique<CPageData>(nullptr, &context);
    // Slot 0 is selected and slot 3 is not. With empty slots between them, the result 3 below is
    // clearly a slot number and not a count.
    PRIM_RichTEXT& first = PlaceText(*page, 0, {100, 100, 120, 60, 1, true}, "ab");
    PRIM_RichTEXT& second = PlaceText(*page, 3, {300, 100, 120, 60, 2}, "cd");
    session.BeginEditing(first);
    // The call goes to the context, not to the session, so it also covers the way from the one to
    // the other.
    context.ShowTextCaret(false);
    EXPECT_FALSE(session.Caret().OnScreen());
    EXPECT_EQ(window.endedCompositions, 1);
    context.ShowTextCaret(true);
    EXPECT_TRUE(session.Caret().OnScreen());

    // The selection moved to the other frame: it is edited instead.
    first.prim.selected = 0;
    second.prim.selected = 1;
    // Ends the edit of the frame that lost its selection and then begins the selected one, without
    // a BeginEditing from the test.
    session.EndEditingOfUnselected(*page);
    EXPECT_EQ(session.Frame(), &second);
    EXPECT_EQ(page->selection().FindSelectedTextFrame(), 3);
    session.EndEditing();
}

TEST(RichTextAttributeTest, EachCommandCodeWritesItsOwnAttribute) {
    struct Case {
        const char* name;
        bool editing;
        TextAttribute attribute;
        // These are the values expected afterwards. What the code does not pick must stay as the
        // frame started: left, 100, 0 and not bold.
        int32_t align, linePitch;
        uint8_t vertical;
        bool bold;
    };
    // The summary asks for centred, pitch 150, vertical and bold each time.
    const std::vector<Case> cases = {
        {"bold", false, TextAttribute::Bold, TEXT_ALIGN_LEFT, 100, 0, true},
        {"alignment outside edit mode", false, TextAttribute::Alignment, TEXT_ALIGN_CENTER, 100, 0,
         false},
        {"alignment with any code in edit mode", true, TextAttribute::Bold, TEXT_ALIGN_CENTER, 100,
         0, true},
        {"line pitch", false, TextAttribute::LineSpacing, TEXT_ALIGN_LEFT, 150, 0, false},
        {"writing direction", false, TextAttribute::VerticalWriting, TEXT_ALIGN_LEFT, 100, 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentContext context;
        RecordingTextEditWindow window;
        TextEditSession session{context, window};
        session.Caret().Create();
        auto frame = std::make_unique<PRIM_RichTEXT>();
        frame->InitWithText({200, 150, 200, 100}, "ab");
        // Only the edit mode row selects text, from 0 to 2, which covers both letters. The other
        // rows change a frame that the session is not editing.
        if (c.editing) {
            session.BeginEditing(*frame);
            session.SetCaretIndex(0, false);
            session.SetCaretIndex(2, true);
        }
        // Every row fills in all four attributes, so a value written for the wrong code is caught.
        PRIM_PARAM_RichTEXT info;
        info.align.Set(TEXT_ALIGN_CENTER);
        info.lineSpacing.Set(150);
        info.vertical.Set(1);
        info.bold.Set(1);
        // Called through the context's editor pointer, which is in place once the session has been
        // built on that context.
        context.textEditor->ApplyAttribute(*frame, info, c.attribute);
        EXPECT_EQ(frame->align, c.align);
        EXPECT_EQ(frame->linePitch, c.linePitch);
        EXPECT_EQ(frame->vertical, c.vertical);
        EXPECT_EQ(frame->chars[1].Key().Has(FONT_STYLE_BOLD), c.bold);
        // Also reached in rows that never began an edit, where it has to do nothing harmful.
        session.EndEditing();
    }
}

TEST_F(EditFixture, TheCompositionFontFollowsTheWritingDirection) {
    for (const uint8_t vertical : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        start("ab");
        frame->vertical = vertical;
        session.UpdateImeWindow();
        ASSERT_FALSE(window.fonts.empty());
        const ImeFont& font = window.fonts.back();
        // Converts points, 72 to the inch, to units of 100 to the inch: 36 points give 50.
        // Vertical writing passes the same size with a minus sign.
        const int32_t height = static_cast<int32_t>(frame->pointSize * 100 / 72);
        EXPECT_EQ(font.height, vertical ? -height : height);
        // Windows fonts give this angle in tenths of a degree, so 2700 is 270 degrees; the leading
        // @ of the face name picks glyphs for vertical lines.
        EXPECT_EQ(font.escapement, vertical ? 2700 : 0);
        EXPECT_EQ(font.face.front() == '@', vertical == 1);
        // Vertical writing leaves room below the frame.
        const int32_t bottom = 150 + 50 + 148;
        // The edge is 348 for horizontal writing and 408 for vertical.
        EXPECT_EQ(window.forms.back().area.bottom, vertical ? bottom + 60 : bottom);
        // The composition ends before the edit, and both end before the next round sets the text
        // of the same frame again.
        session.EndImeComposition();
        session.EndEditing();
    }
}

TEST_F(EditFixture, ADragLeftOfThePressSelectsBackToIt) {
    start("abcdef");
    // Without a layout the characters would have no positions for at() to read.
    frame->LayoutForDrawing(DefaultTextMeasurer());
    // Points of the edit window: the page 20 in, frame coordinates from its
    // centre (200, 150).
    const auto at = [this](int index) {
        const CChar& c = frame->chars[static_cast<std::size_t>(index)];
        return IntPoint{static_cast<int32_t>(c.x + 1 + 200 + 20),
                        static_cast<int32_t>(c.y + 2 + 150 + 20)};
    };
    const IntPoint press = at(4);
    // The last argument is 0 at the press, 1 during the drag and 2 at its end; the press point is
    // passed along each time as the anchor.
    session.SelectByMouse(press, press, 0);
    session.SelectByMouse(at(2), press, 1);
    session.SelectByMouse(at(1), press, 2);
    // The anchor 4 stays as the exclusive end while the start follows the drag to 1, so three
    // characters are selected. The drag's own mark is back at -1.
    EXPECT_EQ(state().selStart, 1);
    EXPECT_EQ(state().selEnd, 4);
    EXPECT_EQ(state().activeEnd, 0);
    EXPECT_EQ(state().dragHit, -1);
}

// Two binders in one process, each with its own window, caret, view,
// editor-wide values and edit session, edit text without touching each
// other.
struct Binder {
    // The order of these members matters: the session uses the context in the document fixture and
    // the window, and the page reference points into its document.
    DocumentFixture f;
    RecordingTextEditWindow window;
    TextEditSession session{f.context, window};
    CPageData& page = f.document->page();

    // A caret that has not been created is not shown, so this comes before any edit.
    Binder() { session.Caret().Create(); }

    // A text frame in slot 0, selected, typing in colour, edited.
    PRIM_RichTEXT& editText(uint32_t colour) {
        PRIM_RichTEXT& frame = PlaceText(page, 0, {200, 150, 200, 100, 1, true}, "ab");
        // Set before the edit begins, because beginning it is what carries the colour into the
        // context's last text colour.
        frame.typing.color = colour;
        // Nothing is being edited yet and the frame is selected, so this call begins its edit.
        session.EndEditingOfUnselected(page);
        return frame;
    }
};

TEST(TextEditSessionTest, TwoBindersInOneProcessShareNoEditorState) {
    constexpr uint32_t kBlue = 0x00FF0000;
    Binder one;
    Binder two;
    // Both carets exist from the start, so the later checks on the second one are about showing
    // it, not about a missing caret.
    ASSERT_EQ(one.session.Caret().created(), true);
    ASSERT_EQ(two.session.Caret().created(), true);

    // Only the first binder starts an edit here; the second stays idle until its own checks are
    // done.
    PRIM_RichTEXT& frame = one.editText(kBlue);
    EXPECT_EQ(one.session.Frame(), &frame);
    EXPECT_TRUE(one.f.context.TextEditing());
    EXPECT_TRUE(one.session.Caret().OnScreen());
    EXPECT_TRUE(one.window.imeOpen);
    EXPECT_EQ(one.f.context.lastTextColor, kBlue);
    EXPECT_GT(one.f.host.refreshCount, 0);
    // The other binder's window, caret, view and values are untouched.
    EXPECT_FALSE(two.session.Caret().OnScreen());
    EXPECT_FALSE(two.window.imeOpen);
    EXPECT_FALSE(two.session.Caret().visible());
    EXPECT_EQ(two.f.context.lastTextColor, 0u);
    EXPECT_FALSE(two.f.context.TextEditing());
    EXPECT_EQ(two.f.host.refreshCount, 0);

    // The second binder edits too; typing in the first moves only its caret,
    // and the second losing the focus hides only its own.
    two.editText(0x000000FF);
    // Recorded after the second edit began and before the first binder types, so a shared caret
    // position would show as a difference.
    const IntPoint otherCaret = two.session.Caret().Position();
    EXPECT_EQ(one.session.OnChar('c'), 1);
    EXPECT_EQ(TextOf(frame), "abc");
    EXPECT_EQ(two.session.Caret().Position(), otherCaret);
    two.f.context.ShowTextCaret(false);
    EXPECT_FALSE(two.session.Caret().OnScreen());
    // Hiding the second caret ends a composition in its own window only; the first window's count
    // stays at 0.
    EXPECT_EQ(two.window.endedCompositions, 1);
    EXPECT_TRUE(one.session.Caret().OnScreen());
    EXPECT_EQ(one.window.endedCompositions, 0);
    EXPECT_EQ(one.f.context.lastTextColor, kBlue);
    EXPECT_EQ(two.f.context.lastTextColor, 0x000000FFu);
}

TEST(TextEditSessionTest, DeletingOrEmptyingTheEditedFrameEndsItsEdit) {
    const struct {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own change.
        void (*change)(Binder&);
    } cases[] = {
        {"deleted", [](Binder& b) { b.f.document->DeleteSelection(true); }},
        {"a page read over it", [](Binder& b) { b.page.Reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Binder one;
        PRIM_RichTEXT& frame = one.editText(0);
        // Makes sure an edit is running, otherwise the checks after the change would pass without
        // proving anything.
        ASSERT_TRUE(one.window.imeOpen);
        c.change(one);
        // The reference stays usable after the change: the frame's slot remains in the page and is
        // only marked as not in use.
        EXPECT_EQ(frame.prim.inUse, 0);
        // The session must drop its frame without being told by the test, and the input method and
        // the caret must go with it.
        EXPECT_EQ(one.session.Frame(), nullptr);
        EXPECT_FALSE(one.f.context.TextEditing());
        EXPECT_FALSE(one.window.imeOpen);
        EXPECT_FALSE(one.session.Caret().OnScreen());
    }
}

// The page written while a frame is edited holds the frame as its edit
// leaves it: its place, size and turn from before the edit, not the frame
// fitted to the text and shown upright.
TEST(TextEditSessionTest, APageWrittenDuringTheEditHoldsTheFrameAsTheEditLeavesIt) {
    Binder one;
    // A box of 60 by 20 is small for eight letters, so the edit has to change the frame's height
    // to fit them.
    PRIM_RichTEXT& frame = PlaceText(one.page, 0, {200, 150, 60, 20, 1, true}, "abcdefgh");
    PrimTransform::Rotate(frame.transform, 30);
    // The frame is selected and nothing is edited, so this starts its edit.
    one.session.EndEditingOfUnselected(one.page);
    ASSERT_EQ(one.session.Frame(), &frame);
    // These two checks make the comparison meaningful: during the edit the frame really is upright
    // and of another height than the 20 it had.
    ASSERT_EQ(frame.transform.isSet, 0);
    ASSERT_NE(frame.prim.height, 20);
    // Written while the edit runs. It must equal the record made after EndEditing has put the
    // frame's size and turn back.
    const std::string during = Record(one.page);
    one.session.EndEditing();
    EXPECT_EQ(during, Record(one.page));
}

} // namespace
} // namespace folvane
