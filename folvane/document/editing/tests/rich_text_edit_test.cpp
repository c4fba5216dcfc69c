// Editing a text frame in place: edit mode, keys and typed bytes, the
// clipboard (the application's real one), the input method's result and the
// mouse selection.

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/rich_text_layout.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/text_caret.h"
#include "folvane/document/testing/recording_text_edit_window.h"
#include "platform/qt_text.h"
#include "platform/text.h"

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

// The window is built from the context and so must be declared after it. Members are destroyed in
// reverse order, so the frame and the window go before the context they were used with.
struct EditFixture : ::testing::Test {
    DocumentContext context;
    RecordingTextEditWindow window{context};
    std::unique_ptr<PRIM_RichTEXT> frame = std::make_unique<PRIM_RichTEXT>();

    // The text is turned into code page 932 before the frame gets it. The box gives centre and
    // size, so the frame reaches from 100 to 300 across and from 100 to 200 down. The frame is
    // marked selected by hand, since no page does it here.
    void start(std::string_view utf8) {
        frame->InitWithText({200, 150, 200, 100}, platform::utf8ToCp932(utf8));
        frame->prim.selected = 1;
        frame->BeginEditing(context);
    }
    // Writes the selection straight into the frame, without key handling or range checks. The
    // active value names the end that moves when the selection is extended: 0 for the start, 1 for
    // the end.
    void caret(int start, int end, int active = 0) {
        frame->selStart = start;
        frame->selEnd = end;
        frame->activeEnd = active;
    }
};

TEST_F(EditFixture, EditModeShowsTheCaretUprightAndTurnsBackAfterwards) {
    frame->InitWithText({200, 150, 200, 100}, "ab");
    // The turn has to be in place before editing begins, otherwise there would be nothing to take
    // off and put back.
    PrimTransform::Rotate(frame->transform, 90);
    frame->BeginEditing(context);
    EXPECT_TRUE(window.imeOpen);
    EXPECT_TRUE(window.caretShown);
    EXPECT_EQ(frame->transform.isSet, 0);
    frame->EndEditing(context);
    EXPECT_FALSE(window.imeOpen);
    EXPECT_FALSE(window.caretShown);
    EXPECT_EQ(frame->transform.isSet, 1);
    // Taking the turn off and restoring it must not shift or widen the frame, so centre and width
    // are compared with the values it was made with.
    EXPECT_EQ(frame->prim.cx, 200);
    EXPECT_EQ(frame->prim.width, 200);
}

TEST_F(EditFixture, KeysMoveAndExtendTheCaret) {
    struct Case {
        const char* name;
        // The starting selection, with active as in caret(). Rows that start without a selection
        // use 0.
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
    // Each row sets the text anew, so no caret carries over. Shift+Right from 1 keeps 1 as the
    // anchor and moves the end to 2, so the active end becomes 1. Ctrl+Shift+Home from 2 moves the
    // start to 0 and leaves 2 as the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start("abc");
        caret(c.start, c.end, c.active);
        // The key counts as handled even where the caret cannot move, as with Left at 0 or Right
        // at 3.
        EXPECT_EQ(frame->OnKeyDown(context, c.key, c.shift, c.ctrl), 1);
        EXPECT_EQ(frame->selStart, c.wantStart);
        EXPECT_EQ(frame->selEnd, c.wantEnd);
        EXPECT_EQ(frame->activeEnd, c.wantActive);
        frame->EndEditing(context);
    }
}

TEST_F(EditFixture, TypedBytesReturnBackspaceAndEscape) {
    start("");
    const std::string ni = platform::utf8ToCp932("に");
    // The steps below send one lead byte and one trail byte, which holds only if the character
    // takes two bytes in this code page.
    ASSERT_EQ(ni.size(), 2u);
    EXPECT_EQ(frame->OnChar(context, static_cast<uint8_t>(ni[0])), 0); // the lead byte waits
    // An empty frame still holds its end mark, so a count of 1 shows that the waiting lead byte
    // has not been put into the text.
    EXPECT_EQ(frame->count(), 1);
    EXPECT_EQ(frame->OnChar(context, static_cast<uint8_t>(ni[1])), 1);
    EXPECT_EQ(frame->OnChar(context, 'a'), 1);
    // Return arrives as 13 and is stored as a single line feed.
    EXPECT_EQ(frame->OnChar(context, 13), 1);
    EXPECT_EQ(frame->OnChar(context, 0x01), 0); // not printable
    EXPECT_EQ(TextOf(*frame), "にa\n");
    // A lead byte followed by a byte that cannot trail: both gone.
    EXPECT_EQ(frame->OnChar(context, static_cast<uint8_t>(ni[0])), 0);
    // Trail bytes in code page 932 begin at 0x40, so 0x0A cannot complete the pair. The text check
    // below shows that neither byte was kept and no line was added.
    EXPECT_EQ(frame->OnChar(context, 0x0A), 0);
    // Escape is reported as handled but leaves the text as it was.
    EXPECT_EQ(frame->OnChar(context, 27), 1);
    EXPECT_EQ(TextOf(*frame), "にa\n");
    // Backspace takes the last character, here the line end that 13 put in.
    EXPECT_EQ(frame->OnChar(context, 8), 1);
    EXPECT_EQ(TextOf(*frame), "にa");
}

TEST_F(EditFixture, ClipboardTurnsLineEndsAndTabs) {
    QClipboard* board = QGuiApplication::clipboard();
    start("a\nb");
    // The end index is exclusive: 0 to 3 covers the letter, the line end and the second letter.
    caret(0, 3);
    EXPECT_EQ(frame->CopyToClipboard(), 1);
    // The line feed kept in the frame becomes a carriage return and line feed for other programs.
    EXPECT_EQ(board->text(), QStringLiteral("a\r\nb"));

    board->setText(QStringLiteral("x\r\ny\t"));
    // The caret stands behind the last letter, so the paste appends. The pair of line end
    // characters shrinks to one line feed and the tab becomes one space.
    caret(3, 3);
    EXPECT_EQ(frame->PasteFromClipboard(), 1);
    EXPECT_EQ(TextOf(*frame), "a\nbx\ny ");

    // Other text is put on the clipboard first, so the check after the cut cannot pass on what an
    // earlier step left there.
    board->setText(platform::qsjis("日本"));
    caret(0, 2);
    EXPECT_EQ(frame->CutToClipboard(), 1);
    EXPECT_EQ(board->text(), QStringLiteral("a\r\n"));
    EXPECT_EQ(TextOf(*frame), "bx\ny ");
}

TEST_F(EditFixture, TheInputMethodsResultGoesInWithTheTypingAttributes) {
    start("ab");
    caret(1, 1);
    // Copied before the insertion, so the new characters are compared with the attributes that
    // held when the composition began.
    const TypingAttributes typing = frame->typing;
    // One result is queued: the first InsertImeResult uses it and the second finds nothing.
    window.results.push_back(platform::utf8ToCp932("日本"));
    frame->UpdateImeWindow(context);
    EXPECT_EQ(frame->composing, 1);
    EXPECT_FALSE(window.caretShown);
    ASSERT_FALSE(window.forms.empty());
    EXPECT_TRUE(window.forms.back().hasArea);
    // The area is the frame in the main window's coordinates.
    EXPECT_EQ(window.forms.back().area.left, 100 + 236);
    EXPECT_EQ(window.forms.back().area.top, 100 + 148);
    EXPECT_EQ(frame->InsertImeResult(context), 1);
    frame->EndImeComposition(context);
    EXPECT_EQ(frame->composing, 0);
    EXPECT_TRUE(window.caretShown);
    EXPECT_EQ(TextOf(*frame), "a日本b");
    // Four characters and the end mark. A two-byte character fills one place in the array, so
    // indexes 1 and 2 below are the two inserted ones.
    EXPECT_EQ(frame->count(), 5);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(frame->chars[static_cast<std::size_t>(i)].Key(), typing.key);
    }
    // No result to give: nothing is inserted.
    int messages = 0;
    // Counts the messages while it is in scope; the failed insertion has to report exactly once.
    ScopedDocumentMessageSink sink{
        [&messages](const std::string&, DocumentMessageIcon) { ++messages; }};
    EXPECT_EQ(frame->InsertImeResult(context), 0);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(TextOf(*frame), "a日本b");
}

TEST_F(EditFixture, TheCaretComesBackWhereItWasAfterADeactivation) {
    start("abc");
    ASSERT_TRUE(window.caretShown);
    // Position and height are copied here because the recording window's fields change when the
    // caret is destroyed and made again.
    const IntPoint where = window.caretPos;
    const int32_t height = window.caretHeight;
    context.caret.Deactivate();
    // Deactivation destroys the caret rather than hiding it, so activation has to make a new one
    // from what was kept.
    EXPECT_FALSE(window.caretExists);
    context.caret.Activate();
    EXPECT_TRUE(window.caretShown);
    EXPECT_EQ(window.caretPos, where);
    EXPECT_EQ(window.caretHeight, height);
    EXPECT_TRUE(context.caret.visible());
}

TEST_F(EditFixture, ThePageHandsEditingOnAndTheCaretFollowsTheFocus) {
    auto page = std::make_unique<CPageData>(nullptr, &context);
    // The two frames sit in slots 0 and 3, with a gap between them, so the slot number found at
    // the end cannot be mistaken for a count of frames.
    PRIM_RichTEXT& first = PlaceText(*page, 0, {100, 100, 120, 60, 1, true}, "ab");
    PRIM_RichTEXT& second = PlaceText(*page, 3, {300, 100, 120, 60, 2}, "cd");
    first.BeginEditing(context);
    page->ShowTextCaret(false);
    EXPECT_FALSE(window.caretShown);
    // Hiding the caret through the page also ends a composition that may be under way.
    EXPECT_EQ(window.endedCompositions, 1);
    page->ShowTextCaret(true);
    EXPECT_TRUE(window.caretShown);

    // The selection moved to the other frame: it is edited instead.
    first.prim.selected = 0;
    second.prim.selected = 1;
    // One call does both halves of the change: it ends the edit of the frame no longer selected
    // and begins that of the selected one.
    page->EndTextEditingOfUnselected();
    EXPECT_EQ(first.editing, 0);
    EXPECT_EQ(second.editing, 1);
    EXPECT_EQ(page->FindSelectedTextFrame(), 3);
    second.EndEditing(context);
}

TEST(RichTextAttributeTest, EachCommandCodeWritesItsOwnAttribute) {
    struct Case {
        const char* name;
        bool editing;
        TextAttribute attribute;
        // From here on the fields are the values expected afterwards. An attribute the code does
        // not pick must keep its starting value: left, 100, 0, not bold.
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
        RecordingTextEditWindow window{context};
        auto frame = std::make_unique<PRIM_RichTEXT>();
        frame->InitWithText({200, 150, 200, 100}, "ab");
        // Only the edit mode row needs a selection; 0 to 2 covers both letters, and the second one
        // is checked for bold.
        if (c.editing) {
            frame->BeginEditing(context);
            frame->selStart = 0;
            frame->selEnd = 2;
        }
        // All four attributes are filled in for every row, so one written without being asked for
        // shows up in the checks.
        PRIM_PARAM_RichTEXT info;
        info.align.Set(TEXT_ALIGN_CENTER);
        info.lineSpacing.Set(150);
        info.vertical.Set(1);
        info.bold.Set(1);
        frame->ApplySelectionAttribute(context, info, c.attribute);
        EXPECT_EQ(frame->align, c.align);
        EXPECT_EQ(frame->linePitch, c.linePitch);
        EXPECT_EQ(frame->vertical, c.vertical);
        EXPECT_EQ(frame->chars[1].Key().Has(FONT_STYLE_BOLD), c.bold);
        if (c.editing) {
            frame->EndEditing(context);
        }
    }
}

TEST_F(EditFixture, TheCompositionFontFollowsTheWritingDirection) {
    for (const uint8_t vertical : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        start("ab");
        frame->vertical = vertical;
        frame->UpdateImeWindow(context);
        ASSERT_FALSE(window.fonts.empty());
        const ImeFont& font = window.fonts.back();
        // Turns points, 72 to the inch, into units of 100 to the inch: 18 points give 25.
        const int32_t height = static_cast<int32_t>(frame->pointSize * 100 / 72);
        EXPECT_EQ(font.height, vertical ? -height : height);
        // Windows fonts count this angle in tenths of a degree, so 2700 is 270 degrees. A face
        // name starting with @ picks the glyphs made for vertical lines.
        EXPECT_EQ(font.escapement, vertical ? 2700 : 0);
        EXPECT_EQ(font.face.front() == '@', vertical == 1);
        // Vertical writing leaves room below the frame.
        const int32_t bottom = 150 + 50 + 148;
        // The bottom edge is 150 + 50 + 148 = 348, and 408 for vertical writing.
        EXPECT_EQ(window.forms.back().area.bottom, vertical ? bottom + 60 : bottom);
        frame->EndImeComposition(context);
        frame->EndEditing(context);
    }
}

TEST_F(EditFixture, ADragLeftOfThePressSelectsBackToIt) {
    start("abcdef");
    // The characters get their positions from the layout, so it has to run before at() reads them.
    frame->LayoutForDrawing(DefaultTextMeasurer());
    // Points of the edit window: the page 20 in, frame coordinates from its
    // centre (200, 150).
    const auto at = [this](int index) {
        const CChar& c = frame->chars[static_cast<std::size_t>(index)];
        return IntPoint{static_cast<int32_t>(c.x + 1 + 200 + 20),
                        static_cast<int32_t>(c.y + 2 + 150 + 20)};
    };
    const IntPoint press = at(4);
    // The last argument is 0 at the press, 1 during the drag and 2 when it finishes.
    frame->SelectByMouse(context, press, press, press, 0);
    frame->SelectByMouse(context, at(2), press, press, 1);
    frame->SelectByMouse(context, at(1), press, press, 2);
    // The press on character 4 is the anchor and becomes the exclusive end, so characters 1 to 3
    // are selected. The drag moved the start, hence active end 0.
    EXPECT_EQ(frame->selStart, 1);
    EXPECT_EQ(frame->selEnd, 4);
    EXPECT_EQ(frame->activeEnd, 0);
    EXPECT_EQ(frame->dragHit, -1);
}

} // namespace
} // namespace folvane
