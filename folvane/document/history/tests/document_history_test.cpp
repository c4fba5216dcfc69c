// The history over a document of its own: each step taken back gives the
// page records (the bytes of the page files) as they were, each step done
// again as they became; the page list, the attachments' copies and the
// saved state follow, and the pieces are shared and kept where they belong.

#include "folvane/document/file/xfile.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/testing/binder_state.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/page_objects_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace folvane {
namespace {

namespace fs = std::filesystem;

// The members are built in the order written and destroyed in reverse, so the history is made over
// a living document and goes before it. Keep f first and history last.
class DocumentHistoryTest : public ::testing::Test {
protected:
    DocumentFixture f;
    CPageDocument& document = *f.document;
    DocumentHistory history{document};

    CPageData& page() { return document.page(); }
    // A change as the editor makes it: the document becomes modified.
    void Change(ChangeReach reach, const std::function<void()>& change, ChangeKey key = {}) {
        // The step is a scoped object, built before the change and destroyed when this method
        // returns. The modified flag is set inside that scope, so it is already true when the
        // step's destructor runs.
        const ChangeStep step(&history, reach, key);
        change();
        document.SetModified(true);
    }
    // Three pages named "p0", "p1", "p2", each with a shape of its own;
    // page 1 is shown.
    void ThreePages() {
        // Page 0 is the one the document already has, so only pages 1 and 2 are appended. The
        // shapes get cx 100, 150 and 200. A failing ASSERT leaves only this helper, not the test
        // that called it.
        for (int n = 0; n < 3; ++n) {
            if (n > 0) {
                ASSERT_EQ(document.store().AppendBlankPage(), 0);
            }
            PlaceShape(page(), 0, {100 + 50 * n, 100, 60, 40, 1});
            const std::u16string name = u"p" + std::u16string(1, char16_t(u'0' + n));
            page().SetName(name);
            document.store().UpdateCurrentPageEntry();
        }
        ASSERT_EQ(document.GoToPage(1), 0);
        document.SetModified(false);
    }
};

TEST_F(DocumentHistoryTest, AChangeOfThePageIsTakenBackAndDoneAgainByteForByte) {
    // The last value selects the shape; the picture is given none, so the move takes only the
    // shape, cx 100 to 125. The reference is read again after Undo and Redo, so the slot must stay
    // where it is in memory.
    PRIM_SHAPE& shape = PlaceShape(page(), 0, {100, 100, 60, 40, 1, true});
    PlacePicture(page(), 0, {400, 300, 200, 150, 2}).picture.LoadFromImage(Photo(200, 150, 7));
    const std::string before = Record(page());
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(25, 10); });
    // Done outside any step, so that the selected shape expected after Undo can only come from the
    // history.
    page().selection().DeselectAll();
    const std::string after = Record(page());
    ASSERT_NE(before, after);

    ASSERT_TRUE(history.CanUndo());
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(Record(page()), before);
    EXPECT_TRUE(shape.prim.selected); // the selection as the change found it
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Undo(), XFILE_STATUS_BAD_VALUE);

    EXPECT_EQ(history.Redo(), 0);
    EXPECT_EQ(Record(page()), after);
    EXPECT_EQ(shape.prim.cx, 125);
    // The picture did not change: both sides share its one piece.
    EXPECT_LT(history.Measure().memoryBytes + history.Measure().diskBytes,
              before.size() + 64 * 1024);
}

TEST_F(DocumentHistoryTest, NothingChangedIsNoStepAndANewChangeDropsTheStepsAhead) {
    PlaceShape(page(), 0, {100, 100, 60, 40, 1, true});
    Change(ChangeReach::Page, [&] { page().selection().DeselectAll(); });
    EXPECT_FALSE(history.CanUndo());

    // Selected again by hand, since the moves below act on the selection. cx goes to 110, then
    // 120, and back to 110 by Undo; the next move makes cy 130 and drops the step to 120. Undoing
    // the two steps left gives 100, 100.
    page().Slot<PRIM_SHAPE>(0).prim.selected = 1;
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(10, 0); });
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(10, 0); });
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_TRUE(history.CanRedo());
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(0, 30); });
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(page().Slot<PRIM_SHAPE>(0).prim.cx, 100);
    EXPECT_EQ(page().Slot<PRIM_SHAPE>(0).prim.cy, 100);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(DocumentHistoryTest, ChangesOfOneTypingOrDrawingKeyAreOneStepUntilAnotherBegins) {
    // Six changes must end as three steps: three typing moves take cx from 100 to 115, one without
    // a key takes cy to 105, and two freehand moves take cx to 125.
    PlaceShape(page(), 0, {100, 100, 60, 40, 1, true});
    const std::string start = Record(page());
    for (int i = 0; i < 3; ++i) {
        Change(
            ChangeReach::Page, [&] { document.MoveSelectionBy(5, 0); }, ChangeKey::Typing(0));
    }
    EXPECT_TRUE(history.CanUndo()); // the open run
    const std::string typed = Record(page());
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(0, 5); });
    // Another key's run is a step of its own too.
    Change(
        ChangeReach::Page, [&] { document.MoveSelectionBy(5, 0); }, ChangeKey::Freehand(0));
    Change(
        ChangeReach::Page, [&] { document.MoveSelectionBy(5, 0); }, ChangeKey::Freehand(0));
    // No later change ends the freehand run, so it is flushed here. The first Undo then takes both
    // its moves back at once, from 125 to 115.
    history.Flush();

    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(page().Slot<PRIM_SHAPE>(0).prim.cx, 115);
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(Record(page()), typed);
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(Record(page()), start);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(DocumentHistoryTest, EveryChangeOfThePageListIsTakenBackAndDoneAgain) {
    const struct {
        const char* name;
        std::function<void(CPageDocument&)> change;
    } changes[] = {
        {"blank page", [](CPageDocument& d) { EXPECT_EQ(d.store().InsertPage(false), 0); }},
        {"copied page", [](CPageDocument& d) { EXPECT_EQ(d.store().InsertPage(true), 0); }},
        {"question page",
         [](CPageDocument& d) { EXPECT_EQ(d.store().InsertQuestionPage(u"kq1", 1), 0); }},
        {"deleted page", [](CPageDocument& d) { EXPECT_EQ(d.store().DeleteCurrentPage(), 0); }},
        {"page down", [](CPageDocument& d) { EXPECT_EQ(d.store().MovePageDown(), 0); }},
        {"page up", [](CPageDocument& d) { EXPECT_EQ(d.store().MovePageUp(), 0); }},
        {"cleared page", [](CPageDocument& d) { d.store().ClearCurrentPage(); }},
        {"pasted page",
         [](CPageDocument& d) {
             EXPECT_EQ(d.store().CopyPageToClipboard(), 0);
             EXPECT_EQ(d.store().PastePageFromClipboard(), 0);
         }},
        {"page size",
         [](CPageDocument& d) {
             // The objects are fitted page by page, each page shown in turn, so the history has to
             // restore more pages than the one shown when the step ends.
             d.SetPageSize(300, 200);
             for (int n = 0; n < d.pageCount(); ++n) {
                 EXPECT_EQ(d.GoToPage(n), 0);
                 d.page().arrangement().FitObjectsToPage(300, 200);
             }
             EXPECT_EQ(d.GoToPage(0), 0);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        document.Reset();
        history.Clear();
        ThreePages();
        const PageList before = Pages(document);
        Change(ChangeReach::Pages, [&] {
            c.change(document);
            // The page the command shows afterwards.
            EXPECT_EQ(document.GoToPage(std::min(1, document.pageCount() - 1)), 0);
        });
        const PageList after = Pages(document);
        // Makes sure the command did change something; otherwise the comparisons after Undo and
        // Redo would prove nothing.
        ASSERT_NE(before, after);

        EXPECT_EQ(history.Undo(), 0);
        EXPECT_EQ(Pages(document), before);
        EXPECT_EQ(document.currentPage(), 1);
        EXPECT_FALSE(document.modified());
        EXPECT_EQ(history.Redo(), 0);
        EXPECT_EQ(Pages(document), after);
        EXPECT_TRUE(document.modified());
    }
}

TEST_F(DocumentHistoryTest, TheCopyOfAnAttachmentOfADeletedObjectComesBack) {
    const std::string source = f.base.path() + "/plan.txt";
    std::ofstream(source) << "the plan";
    ASSERT_FALSE(document.files().ImportFile(0, document.workFolder(), source));
    PlaceShape(page(), 0, {100, 100, 60, 40, 1, true}).prim.fileIndex = 0;
    // Asked for now, because the path is derived from the entry's name: once the entry is free,
    // CopyPath returns an empty string.
    const std::string copy = document.files().CopyPath(document.workFolder(), 0);
    ASSERT_TRUE(fs::exists(copy));

    Change(ChangeReach::Page, [&] { document.DeleteSelection(true); });
    ASSERT_FALSE(fs::exists(copy));
    ASSERT_TRUE(document.files().IsFree(0));

    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(FileBytes(copy), "the plan");
    EXPECT_FALSE(document.files().IsFree(0));
    EXPECT_TRUE(page().Slot<PRIM_SHAPE>(0).prim.inUse);
    EXPECT_EQ(history.Redo(), 0);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(document.files().IsFree(0));
    // Redo has removed the copy a second time, so its bytes must have outlived the first
    // restoring.
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_EQ(FileBytes(copy), "the plan");
}

TEST_F(DocumentHistoryTest, TheSavedStateIsUnmodifiedWhereverTheHistoryComesBackToIt) {
    PlaceShape(page(), 0, {100, 100, 60, 40, 1, true});
    // cx is 110 when saved and 120 after the next move. The flag must follow the position in the
    // history: 110 is unmodified whether Undo or Redo reaches it, 100 and 120 are modified.
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(10, 0); });
    document.SetModified(false); // saved here
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(10, 0); });
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(history.Redo(), 0);
    EXPECT_FALSE(document.modified());

    // A typing run open when the binder is saved ends there.
    Change(
        ChangeReach::Page, [&] { document.MoveSelectionBy(1, 0); }, ChangeKey::Typing(0));
    // Saved at cx 111 in the middle of a run. The next move has the same key but must begin a new
    // step, so Undo goes from 112 to 111 and not to 110.
    document.SetModified(false);
    Change(
        ChangeReach::Page, [&] { document.MoveSelectionBy(1, 0); }, ChangeKey::Typing(0));
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(page().Slot<PRIM_SHAPE>(0).prim.cx, 111);

    // Steps ahead of the saved state dropped by a new change: no step
    // gets back to it.
    EXPECT_EQ(history.Undo(), 0);
    // The Undo above went from 111 to 110, and this change drops the step that led to the saved
    // 111. The last Undo returns to 110, which was saved once but is no longer the saved state.
    Change(ChangeReach::Page, [&] { document.MoveSelectionBy(0, 1); });
    EXPECT_EQ(history.Undo(), 0);
    EXPECT_TRUE(document.modified());
}

TEST_F(DocumentHistoryTest, AHundredStepsAreKeptAndAResetDropsThemAll) {
    PlaceShape(page(), 0, {100, 100, 60, 40, 1, true});
    // cx runs from 100 to 205. The newest 100 steps are kept, so the first five moves cannot be
    // taken back and the undoing stops at 105.
    for (int i = 0; i < 105; ++i) {
        Change(ChangeReach::Page, [&] { document.MoveSelectionBy(1, 0); });
    }
    EXPECT_EQ(history.Measure().steps, DocumentHistory::kSteps);
    int undone = 0;
    while (history.Undo() == 0) {
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_EQ(page().Slot<PRIM_SHAPE>(0).prim.cx, 105);

    document.Reset();
    // An empty change after the reset: neither the old steps nor the jump from the old page to the
    // emptied one may be left as a step.
    Change(ChangeReach::Page, [] {});
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST_F(DocumentHistoryTest, ThePiecesLiveInPacksOfTheWorkFolderAndGoWithTheirSteps) {
    PRIM_DRAW& frame = PlacePicture(page(), 0, {400, 300, 400, 300, 1, true});
    frame.picture.LoadFromImage(Photo(400, 300, 1));
    for (int i = 0; i < 3; ++i) {
        Change(ChangeReach::Page, [&] { frame.picture.LoadFromImage(Photo(400, 300, 2 + i)); });
    }
    const fs::path folder = fs::path(document.workFolder()) / "history";
    const auto files = [&] {
        // With the error code a missing folder gives the end iterator instead of an exception, and
        // so counts as 0 files.
        std::error_code ec;
        return std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator());
    };
    const DocumentHistory::Footprint held = history.Measure();
    EXPECT_EQ(files(), 4); // the page, then each new picture once
    EXPECT_GT(held.diskBytes, 4 * 50000u);
    EXPECT_LT(held.memoryBytes, 200000u);

    history.Clear();
    EXPECT_EQ(files(), 0);
}

// Bytes are cut where their content says: a few bytes put in or taken out
// change the pieces about them only.
TEST(PieceEndsTest, AnInsertionChangesOnlyThePiecesAboutIt) {
    std::vector<uint8_t> bytes(600 * 1024);
    uint32_t noise = 7;
    for (uint8_t& byte : bytes) {
        // The fixed start value gives the same bytes in every run. The arithmetic wraps at 32
        // bits, and the top byte is taken because the low bits of such a generator repeat after
        // short periods.
        noise = noise * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(noise >> 24);
    }
    // Besides cutting, this checks the rules of PieceEnds: the ends rise strictly, no piece is
    // longer than kMaxPiece, and the last end is the size, so no byte is lost. It uses EXPECT
    // because a failing ASSERT returns without a value, which a lambda returning a vector cannot
    // do.
    const auto keys = [](std::span<const uint8_t> all) {
        std::vector<ContentKey> pieces;
        std::size_t start = 0;
        for (const std::size_t end : PieceEnds(all)) {
            EXPECT_GT(end, start);
            EXPECT_LE(end - start, kMaxPiece);
            pieces.push_back(ContentKey::Of(all.subspan(start, end - start)));
            start = end;
        }
        EXPECT_EQ(start, all.size());
        return pieces;
    };
    const std::vector<ContentKey> before = keys(bytes);
    EXPECT_EQ(keys(bytes), before); // the same cuts every time
    // More than 37 pieces. Cuts forced by kMaxPiece alone would give 10 (600 / 64, rounded up), so
    // the content must have decided some.
    EXPECT_GT(before.size(), 600u / 16);
    std::vector<uint8_t> changed = bytes;
    // Put in at half length, so all bytes from there on move by 5. Cuts at fixed offsets would
    // change the pieces behind this point.
    changed.insert(changed.begin() + 300 * 1024, {1, 2, 3, 4, 5});
    const std::vector<ContentKey> after = keys(changed);
    const auto shared = std::count_if(after.begin(), after.end(), [&](const ContentKey& key) {
        return std::find(before.begin(), before.end(), key) != before.end();
    });
    // At most two pieces may be new, those about the insertion; the rest, moved or not, must be
    // found among the old ones.
    EXPECT_GE(shared, static_cast<long>(after.size()) - 2);
    EXPECT_TRUE(PieceEnds({}).empty());
}

} // namespace
} // namespace folvane
