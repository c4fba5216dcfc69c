// The document's context: two binders in one process, each with its own
// window, caret, view and editor-wide values, edit text without touching
// each other; the page's operations that empty text frames set the text
// colour of their own context back.

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/testing/recording_text_edit_window.h"

#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace folvane {
namespace {

constexpr uint32_t kBlue = 0x00FF0000;

// A binder with its main window.
struct Binder {
    DocumentFixture f;
    RecordingTextEditWindow window{f.context};
    CPageData& page = f.document->page();

    // A text frame in slot 0, selected, typing in colour, edited.
    PRIM_RichTEXT& editText(uint32_t colour) {
        PRIM_RichTEXT& frame = PlaceText(page, 0, {200, 150, 200, 100, 1, true}, "ab");
        frame.typing.color = colour;
        f.context.textEditing = 1;
        page.EndTextEditingOfUnselected();
        return frame;
    }
};

TEST(DocumentContextTest, TwoBindersInOneProcessShareNoEditorState) {
    Binder one;
    Binder two;
    ASSERT_EQ(one.f.context.caret.owner(), &one.window);
    ASSERT_EQ(two.f.context.caret.owner(), &two.window);

    PRIM_RichTEXT& frame = one.editText(kBlue);
    EXPECT_EQ(frame.editing, 1);
    EXPECT_TRUE(one.window.caretShown);
    EXPECT_TRUE(one.window.imeOpen);
    EXPECT_EQ(one.f.context.lastTextColor, kBlue);
    EXPECT_GT(one.f.host.refreshCount, 0);
    // The other binder's window, caret, view and values are untouched.
    EXPECT_FALSE(two.window.caretShown);
    EXPECT_FALSE(two.window.imeOpen);
    EXPECT_FALSE(two.f.context.caret.visible());
    EXPECT_EQ(two.f.context.lastTextColor, 0u);
    EXPECT_EQ(two.f.context.textEditing, 0);
    EXPECT_EQ(two.f.host.refreshCount, 0);

    // The second binder edits too; typing in the first moves only its caret,
    // and the second losing the focus hides only its own.
    PRIM_RichTEXT& other = two.editText(0x000000FF);
    const IntPoint otherCaret = two.window.caretPos;
    EXPECT_EQ(frame.OnChar(one.f.context, 'c'), 1);
    EXPECT_EQ(two.window.caretPos, otherCaret);
    two.page.ShowTextCaret(false);
    EXPECT_FALSE(two.window.caretShown);
    EXPECT_EQ(two.window.endedCompositions, 1);
    EXPECT_TRUE(one.window.caretShown);
    EXPECT_EQ(one.window.endedCompositions, 0);
    EXPECT_EQ(one.f.context.lastTextColor, kBlue);
    EXPECT_EQ(two.f.context.lastTextColor, 0x000000FFu);

    frame.EndEditing(one.f.context);
    other.EndEditing(two.f.context);
}

TEST(DocumentContextTest, EachPageKeepsTheSelectionItSaved) {
    Binder one;
    Binder two;
    PlaceSeal(one.page, 0, {100, 100, 80, 40, 1, true});
    PlaceSeal(two.page, 0, {100, 100, 80, 40, 1, false});
    one.page.SaveSelectionFlags();
    two.page.SaveSelectionFlags();
    one.page.DeselectAll();
    one.page.RestoreSelectionFlags();
    EXPECT_EQ(one.page.CountSelected(), 1);
}

TEST(DocumentContextTest, EmptyingTextFramesSetsTheTextColourBack) {
    struct Case {
        const char* name;
        std::function<void(Binder&)> change;
        uint32_t colour;
    };
    const std::vector<Case> cases = {
        {"a new document", [](Binder& b) { b.f.document->Reset(); }, 0},
        {"a page switch",
         [](Binder& b) {
             ASSERT_EQ(b.f.document->AppendBlankPage(), XFILE_STATUS_OK);
             ASSERT_EQ(b.f.document->GoToPage(0), XFILE_STATUS_OK);
         },
         0},
        {"a deleted text frame", [](Binder& b) { b.f.document->DeleteSelection(true); }, 0},
        {"pasted objects",
         [](Binder& b) {
             ASSERT_EQ(b.f.document->CopySelectionToClipboard(), XFILE_STATUS_OK);
             ASSERT_EQ(b.f.document->PasteFromClipboard(CPageDocument::kObjectClipboard),
                       XFILE_STATUS_OK);
         },
         0},
        {"a deleted seal",
         [](Binder& b) {
             b.page.DeselectAll();
             PlaceSeal(b.page, 0, {400, 300, 80, 40, 2, true});
             b.f.document->DeleteSelection(true);
         },
         kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Binder one;
        Binder two;
        PRIM_RichTEXT& frame = one.editText(kBlue);
        two.editText(kBlue);
        frame.EndEditing(one.f.context);
        one.f.context.textEditing = 0;
        c.change(one);
        EXPECT_EQ(one.f.context.lastTextColor, c.colour);
        EXPECT_EQ(two.f.context.lastTextColor, kBlue);
    }
}

} // namespace
} // namespace folvane
