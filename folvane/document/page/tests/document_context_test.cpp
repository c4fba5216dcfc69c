// The document's context: two binders in one process keep their own page
// selections; the page's operations that empty text frames set the text
// colour of their own context back.

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"

#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace folvane {
namespace {

// Not zero on purpose: the cases that reset the text colour expect 0 and the others expect this
// value, so the two outcomes cannot be mixed up.
constexpr uint32_t kBlue = 0x00FF0000;

// A binder.
struct Binder {
    DocumentFixture f;
    CPageData& page = f.document->page();

    // A text frame in slot 0, selected, its colour the context's text
    // colour.
    void placeText(uint32_t colour) {
        // The frame has to be selected because the delete and copy cases below act on the
        // selection.
        PlaceText(page, 0, {200, 150, 200, 100, 1, true}, "ab");
        // Set after the frame is placed, so nothing done while placing it can show up in the
        // colour the cases compare.
        f.context.lastTextColor = colour;
    }
};

TEST(DocumentContextTest, EachPageKeepsTheSelectionItSaved) {
    Binder one;
    Binder two;
    PlaceSeal(one.page, 0, {100, 100, 80, 40, 1, true});
    PlaceSeal(two.page, 0, {100, 100, 80, 40, 1, false});
    // Binder two saves last, with nothing selected. If the saved flags were shared, the restore in
    // binder one would bring back two's flags and the count would be 0, not 1.
    one.page.selection().SaveFlags();
    two.page.selection().SaveFlags();
    one.page.selection().DeselectAll();
    one.page.selection().RestoreFlags();
    EXPECT_EQ(one.page.selection().CountSelected(), 1);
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
             ASSERT_EQ(b.f.document->store().AppendBlankPage(), XFILE_STATUS_OK);
             // AppendBlankPage has already moved to the new page, so this goes back to page 0. A
             // failed ASSERT in these lambdas leaves only the lambda, and the colour checks still
             // run.
             ASSERT_EQ(b.f.document->GoToPage(0), XFILE_STATUS_OK);
         },
         0},
        {"a deleted text frame", [](Binder& b) { b.f.document->DeleteSelection(true); }, 0},
        {"pasted objects",
         [](Binder& b) {
             ASSERT_EQ(b.f.document->store().CopySelectionToClipboard(), XFILE_STATUS_OK);
             ASSERT_EQ(b.f.document->store().PasteFromClipboard(PageStore::kObjectClipboard),
                       XFILE_STATUS_OK);
         },
         0},
        {"a deleted seal",
         [](Binder& b) {
             // The text frame must be out of the selection first. Otherwise it would be deleted
             // along with the seal and the colour would go to 0 instead of staying kBlue.
             b.page.selection().DeselectAll();
             PlaceSeal(b.page, 0, {400, 300, 80, 40, 2, true});
             b.f.document->DeleteSelection(true);
         },
         kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case. Only one is changed, so a colour shared between the binders
        // would show as a reset in two.
        Binder one;
        Binder two;
        one.placeText(kBlue);
        two.placeText(kBlue);
        c.change(one);
        EXPECT_EQ(one.f.context.lastTextColor, c.colour);
        EXPECT_EQ(two.f.context.lastTextColor, kBlue);
    }
}

} // namespace
} // namespace folvane
