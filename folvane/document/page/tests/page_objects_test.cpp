// Objects in the page's slots: adding, stacking order, the records of peel
// seals and link units, pasting a stored page and groups.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "platform/text.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/kind_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace folvane {
namespace {

// Checks the objects in a page's slots at two levels, as single records and as members of a page.
// The record tests write a slot to a stream, compare the bytes with a record composed by hand and
// read a record back. The page tests fill slots directly, run one operation and look at z-orders,
// selection flags and group ids. The paste tests join the two: a page is turned into bytes and
// merged into the document's page. Stream calls return true on failure, so success is asserted
// with ASSERT_FALSE and the reason is read from the stream's status.
template <typename Slot> bool readRecord(const std::string& bytes, Slot& slot, XFILE& stream) {
    EXPECT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    return ReadSlot(stream, slot);
}

PRIM_LABEL sampleSeal() {
    PRIM_LABEL seal;
    seal.InitNew({120, 80, 200, 100}, u"こたえ");
    // The fields get values that differ from one another where they can (7, 3, 2, 5), so that two
    // fields swapped in the record show up in the comparison.
    seal.prim.lock = LOCK_MOVE;
    seal.prim.zOrder = 7;
    seal.prim.groupId = 3;
    seal.prim.soundIndex = 2;
    seal.prim.fileIndex = 5;
    seal.prim.SetLink(u"https://example.test/a");
    // A quarter turn gives cosine 0 and sine 1, which is the matrix 0, 1, -1, 0 with no offset
    // that sampleSealBytes writes out.
    PrimTransform::Rotate(seal.transform, 90);
    seal.fontSize = 18.5f;
    seal.SetFontFace(u"ＭＳ 明朝");
    seal.textColour = 0x000000FF;
    seal.fillColour = 0x00FFFF00;
    seal.lineColour = 0x00123456;
    seal.bold = seal.underline = seal.opened = 1;
    return seal;
}

// The record "e_label" of sampleSeal, composed from the layout.
std::string sampleSealBytes() {
    BinderBytes b;
    b.tag("e_label");
    // After the lock come the z-order 7, the centre 120, 80, the size 200 x 100, then group 3,
    // sound 2, file 5 and the link. This must stay in step with the values set in sampleSeal.
    primRecord(b, LOCK_MOVE, 7, 120, 80, 200, 100, 3, 2, 5, u"https://example.test/a");
    b.matrix(true, 0, 1, -1, 0, 0, 0);
    b.wide(u"こたえ").f32(18.5f).wide(u"ＭＳ 明朝");
    b.i32(0x000000FF).i32(0x00FFFF00).i32(0x00123456);
    b.byte(0).byte(1).byte(1).byte(0).byte(1); // italic, bold, underline, strikeout, opened
    return b.end().str();
}

TEST(PeelSealTest, RecordFieldByField) {
    XFILE writer;
    // The open has to succeed although the path names no real folder, because the test takes the
    // record from the stream's buffer: the bytes from data() up to position(), copied out before
    // Close.
    ASSERT_FALSE(writer.OpenWrite("/nonexistent/x"));
    ASSERT_FALSE(WriteSlot(writer, sampleSeal(), WRITE_ALL));
    const std::string written(reinterpret_cast<const char*>(writer.data()),
                              static_cast<std::size_t>(writer.position()));
    (void)writer.Close();
    EXPECT_EQ(firstDifference(written, sampleSealBytes()), "");

    PRIM_LABEL back;
    XFILE stream;
    ASSERT_FALSE(readRecord(sampleSealBytes(), back, stream));
    // The reader must consume the record to its last byte. Slots follow one another in a page
    // record, so a reader that stopped early would start the next slot in the wrong place.
    EXPECT_EQ(stream.position(), stream.size());
    EXPECT_EQ(back.prim.inUse, 1);
    EXPECT_EQ(back.prim.selected, 0);
    EXPECT_EQ(back.prim.lock, LOCK_MOVE);
    EXPECT_EQ(back.prim.zOrder, 7);
    EXPECT_EQ((IntRect{back.prim.cx, back.prim.cy, back.prim.width, back.prim.height}),
              (IntRect{120, 80, 200, 100}));
    EXPECT_EQ(back.prim.groupId, 3);
    EXPECT_EQ(back.prim.soundIndex, 2);
    EXPECT_EQ(back.prim.fileIndex, 5);
    EXPECT_EQ(back.prim.Link(), u"https://example.test/a");
    EXPECT_EQ(back.transform, sampleSeal().transform);
    EXPECT_EQ(back.Text(), u"こたえ");
    EXPECT_EQ(back.fontSize, 18.5f);
    EXPECT_EQ(back.FontFace(), u"ＭＳ 明朝");
    EXPECT_EQ(back.textColour, 0x000000FFu);
    EXPECT_EQ(back.fillColour, 0x00FFFF00u);
    EXPECT_EQ(back.lineColour, 0x00123456u);
    // The style bytes 0, 1, 1, 0 are read as italic, bold, underline, strikeout. A reader that
    // mixed up their order would give other bits here.
    EXPECT_EQ(back.StyleBits(), FONT_BOLD | FONT_UNDERLINE);
    EXPECT_EQ(back.opened, 1);
}

TEST(PeelSealTest, DefaultsOfANewSeal) {
    PRIM_LABEL seal;
    seal.InitNew({10, 20, 30, 40}, u"");
    EXPECT_EQ(seal.prim.inUse, 1);
    EXPECT_EQ(seal.fontSize, 24.0f);
    EXPECT_EQ(seal.FontFace(), u"ＭＳ ゴシック");
    EXPECT_EQ(seal.textColour, 0u);
    EXPECT_EQ(seal.fillColour, 0x00FF80FFu);
    // Colours keep red in the lowest byte, so 0x5092C8 is red 0xC8, green 0x92 and blue 0x50.
    EXPECT_EQ(seal.lineColour, 0x5092C8u);
    EXPECT_EQ(seal.transform.isSet, 0);
    EXPECT_EQ(seal.opened, 0);
}

TEST(PeelSealTest, BrokenRecordsAreRefused) {
    const std::string good = sampleSealBytes();
    std::string longText = good;
    // A text of 64 characters does not fit its 64 units with the terminator.
    const std::size_t at = longText.find(std::string("\x53\x30\x5F\x30", 4)); // "こた"
    // Puts 61 units of two bytes each in front of the three characters of the text, which makes
    // 64. One less would still leave room for the terminator.
    longText.insert(at, std::string(61 * 2, 'a'));
    std::string badEnd = good;
    badEnd.back() = 'x';
    // Each row spoils one thing and names the status that must result. The wrong tag has the same
    // seven bytes of length as the right one, so what follows keeps its place. A damaged start tag
    // and a damaged end mark share one status, so that status alone does not tell which end was
    // bad.
    const struct {
        const char* name;
        std::string bytes;
        int status;
    } cases[] = {
        {"text too long", longText, XFILE_STATUS_STRING_TOO_LONG},
        {"wrong end mark", badEnd, XFILE_STATUS_READ_STRING_NG},
        {"wrong tag", "e_lobel" + good.substr(7), XFILE_STATUS_READ_STRING_NG},
        {"empty-slot byte not 0", std::string(1, '\x07'), XFILE_STATUS_BAD_END_MARK},
        {"cut short", good.substr(0, good.size() - 4), XFILE_STATUS_UNEXPECTED_END},
    };
    for (const auto& c : cases) {
        DocumentFixture quiet; // the stream complains by message
        // Seal and stream are new in each round, so neither a status nor half-read fields carry
        // over from the case before.
        PRIM_LABEL seal;
        XFILE stream;
        EXPECT_TRUE(readRecord(c.bytes, seal, stream)) << c.name;
        EXPECT_EQ(stream.status(), c.status) << c.name;
    }
}

// The result of Peel says whether the click was used up by the seal. A closed seal answers true,
// and its flag changes only when the argument is false; a seal that is open already answers false.
TEST(PeelSealTest, OpeningInTheViewer) {
    CPageData page;
    page.Slot<PRIM_LABEL>(3).InitNew({10, 10, 20, 20}, u"");
    EXPECT_FALSE(page.AnyPeelSealOpen());
    EXPECT_TRUE(page.Slot<PRIM_LABEL>(3).Peel(true)); // a test leaves it closed
    EXPECT_FALSE(page.AnyPeelSealOpen());
    EXPECT_TRUE(page.Slot<PRIM_LABEL>(3).Peel(false));
    EXPECT_TRUE(page.AnyPeelSealOpen());
    EXPECT_FALSE(page.Slot<PRIM_LABEL>(3).Peel(false)); // open: the click goes through
    page.Slot<PRIM_LABEL>(7).opened = 1;                // not in use: not counted
    page.CloseAllPeelSeals();
    EXPECT_FALSE(page.AnyPeelSealOpen());
    // Closing also reaches slots that are not in use: slot 7 was never initialised, yet its flag
    // is back at 0.
    EXPECT_EQ(page.Slot<PRIM_LABEL>(7).opened, 0);
}

TEST(PictureFrameTest, EndingThePictureEditingSaysWhetherAFrameWasDrawnIn) {
    CPageData page;
    EXPECT_FALSE(page.EndPictureEditing());
    // Slot 2 is not initialised here, so editMode alone decides the answer. Ending the editing
    // also clears the flag, which is why the second call finds nothing and returns false.
    page.Slot<PRIM_DRAW>(2).editMode = 1;
    EXPECT_TRUE(page.EndPictureEditing());
    EXPECT_EQ(page.Slot<PRIM_DRAW>(2).editMode, 0);
    EXPECT_FALSE(page.EndPictureEditing());
}

TEST(LinkUnitTest, RecordKeepsEverythingButTheCaption) {
    PRIM_LINKUNIT unit;
    unit.InitNew({50, 60, 100, 40}, LINK_QUESTION);
    unit.SetCaption(u"もんだい1");
    unit.prim.SetLink(u"q.html");
    unit.prim.groupId = 2;
    unit.prim.lock = LOCK_FULL;
    unit.prim.soundIndex = 4;
    unit.prim.fileIndex = 9;
    XFILE writer;
    ASSERT_FALSE(writer.OpenWrite("/nonexistent/x"));
    ASSERT_FALSE(WriteSlot(writer, unit, WRITE_ALL));
    const std::string written(reinterpret_cast<const char*>(writer.data()),
                              static_cast<std::size_t>(writer.position()));
    (void)writer.Close();
    BinderBytes expected;
    expected.tag("e_linkunit");
    // The 0 after the lock is the z-order, which this unit was never given. The caption has no
    // place in the expected bytes, so a writer that stored it would differ here.
    primRecord(expected, LOCK_FULL, 0, 50, 60, 100, 40, 2, 4, 9, u"q.html");
    expected.identity().i32(LINK_QUESTION).end();
    EXPECT_EQ(firstDifference(written, expected.str()), "");

    PRIM_LINKUNIT back;
    // A caption is set before reading, so that the empty one checked below proves that reading
    // clears it and does not merely leave it alone.
    back.SetCaption(u"前");
    XFILE stream;
    ASSERT_FALSE(readRecord(written, back, stream));
    EXPECT_EQ(back.linkType, LINK_QUESTION);
    EXPECT_EQ(back.prim.Link(), u"q.html");
    EXPECT_EQ(back.prim.groupId, 2);
    EXPECT_EQ(back.prim.lock, LOCK_FULL);
    EXPECT_EQ(back.prim.soundIndex, 4);
    EXPECT_EQ(back.prim.fileIndex, 9);
    EXPECT_EQ(back.Caption(), u""); // not stored
}

TEST(PageObjectsTest, NextZOrderAndTheAddLimit) {
    CPageData page;
    // An empty page starts at 1, and otherwise the answer is the highest counted z-order plus one,
    // up to a ceiling. With 900 on the page, 901 is cut down to 876.
    EXPECT_EQ(page.NextZOrder(), 1);
    page.Slot<PRIM_LINKUNIT>(2).InitNew({1, 1, 1, 1}, LINK_SOUND);
    page.Slot<PRIM_LINKUNIT>(2).prim.zOrder = 900; // only clamped when objects are added
    EXPECT_EQ(page.NextZOrder(), 876);
    page.Slot<PRIM_TEXT>(0).prim.InitWithRect({1, 1, 1, 1});
    page.Slot<PRIM_TEXT>(0).prim.zOrder = 5; // old text does not count
    // With the link unit at 3 and the old text at 5, the answer 4 shows that the text was passed
    // over; counting it would give 6.
    page.Slot<PRIM_LINKUNIT>(2).prim.zOrder = 3;
    EXPECT_EQ(page.NextZOrder(), 4);

    // The first seal gets z-order 4, one above the link unit, and the seal in slot i gets 4 + i.
    // Slot 99 therefore ends at 103.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(page.AddPeelSeal({10, 10, 20, 20})) << i;
    }
    EXPECT_EQ(page.Slot<PRIM_LABEL>(99).prim.zOrder, 103);
    EXPECT_EQ(page.selection().SelectedCount(), 1); // each add deselects the others
    EXPECT_EQ(page.Slot<PRIM_LABEL>(99).prim.selected, 1);
    EXPECT_FALSE(page.AddPeelSeal({10, 10, 20, 20})); // slot 100 is left to files
    EXPECT_EQ(page.Slot<PRIM_LABEL>(100).prim.inUse, 0);
}

TEST(PageObjectsTest, StackingOrderOfEqualZOrders) {
    CPageData page;
    page.Slot<PRIM_LABEL>(0).InitNew({1, 1, 1, 1}, u"");
    page.Slot<PRIM_LABEL>(4).InitNew({1, 1, 1, 1}, u"");
    page.Slot<PRIM_LINKUNIT>(0).InitNew({1, 1, 1, 1}, LINK_SOUND);
    page.Slot<PRIM_LINKUNIT>(1).InitNew({1, 1, 1, 1}, LINK_SOUND);
    page.Slot<PRIM_LINKUNIT>(1).prim.zOrder = 2;
    for (auto* p : {&page.Slot<PRIM_LABEL>(0).prim, &page.Slot<PRIM_LABEL>(4).prim,
                    &page.Slot<PRIM_LINKUNIT>(0).prim}) {
        p->zOrder = 1;
    }
    std::vector<ObjectRef> order;
    // Walk goes from the bottom of the stack to the top, so the three objects at z-order 1 come
    // before the link unit at 2. In the expected references the last number is the slot.
    StackingOrder(page).Walk([&order](const ObjectRef& r) { order.push_back(r); });
    // Within one z-order the kind entered later lies lower, and within a
    // kind the higher slot.
    EXPECT_EQ(order, (std::vector<ObjectRef>{{PRIM_KIND::LinkUnit, 0, 0},
                                             {PRIM_KIND::Label, 0, 4},
                                             {PRIM_KIND::Label, 0, 0},
                                             {PRIM_KIND::LinkUnit, 0, 1}}));

    // A shape lies under a balloon of the same z-order, a balloon under a
    // text frame.
    CPageData kinds;
    // No z-order is set on these three, so the kind alone decides. They are filled in an order
    // other than the expected one, which shows that the order of filling has no influence.
    kinds.Slot<PRIM_BALLOON>(0).prim.InitWithRect({1, 1, 1, 1});
    kinds.Slot<PRIM_SHAPE>(0).prim.InitWithRect({1, 1, 1, 1});
    kinds.Slot<PRIM_RichTEXT>(0).prim.InitWithRect({1, 1, 1, 1});
    order.clear();
    StackingOrder(kinds).Walk([&order](const ObjectRef& r) { order.push_back(r); });
    EXPECT_EQ(order, (std::vector<ObjectRef>{{PRIM_KIND::Shape, 0, 0},
                                             {PRIM_KIND::Balloon, 0, 0},
                                             {PRIM_KIND::RichText, 0, 0}}));
}

// A page record holding peel seals with the given stored z-orders (slot i
// gets zOrders[i]), locked, and one link unit.
std::string storedPage(const std::vector<int32_t>& zOrders) {
    CPageData page;
    for (std::size_t i = 0; i < zOrders.size(); ++i) {
        page.Slot<PRIM_LABEL>(i).InitNew({static_cast<int32_t>(10 * i), 10, 20, 20}, u"");
        page.Slot<PRIM_LABEL>(i).prim.zOrder = zOrders[i];
        // The lock gives the paste something to take off: the paste test expects LOCK_NONE on the
        // objects that arrive.
        page.Slot<PRIM_LABEL>(i).prim.lock = LOCK_FULL;
    }
    return PageBytes(page, WRITE_ALL);
}

// Adds to the document fixture what a merge needs for sounds and files. The base class is
// constructed first, so the document and folders exist when attachments is initialised from them.
struct PasteFixture : DocumentFixture {
    PasteAttachments attachments{document->sounds(), document->files(), folders.workRoot,
                                 folders.workFolder};
    // Returns true when the merge fails. The stream belongs to the caller, who can still read its
    // status afterwards.
    bool merge(const std::string& bytes, XFILE& stream) {
        EXPECT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
        return document->page().merge().MergeFromStream(stream, attachments);
    }
};

TEST(PageObjectsTest, PastedObjectsGoOnTopInTheirStoredOrder) {
    PasteFixture f;
    CPageData& page = f.document->page();
    page.SetName(u"自分");
    page.flashcards.Set(0, u"のこる");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(page.AddPeelSeal({500, 500, 10, 10}));
    }
    // The page's own seals now stand at 1, 40 and 3, so the highest is not in the last slot. A
    // paste that went by the last slot's z-order would land under slot 1.
    page.Slot<PRIM_LABEL>(1).prim.zOrder = 40;
    // Ten seals stacked in an order of their own (slot i at z 10 - i).
    std::vector<int32_t> stored;
    for (int i = 0; i < 10; ++i) {
        stored.push_back(10 - i);
    }
    XFILE stream;
    ASSERT_FALSE(f.merge(storedPage(stored), stream));
    EXPECT_EQ(page.Name(), u"自分");
    EXPECT_EQ(page.flashcards.Get(0), u"のこる");
    // The last AddPeelSeal left one own seal selected. A count of exactly 10 means that the paste
    // moved the selection to the new objects.
    EXPECT_EQ(page.selection().SelectedCount(), 10);
    int32_t ownTop = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.Slot<PRIM_LABEL>(i).prim.selected, 0);
        // The own maximum is measured after the merge, so the check holds whether or not the paste
        // renumbers the objects that were there.
        ownTop = std::max(ownTop, page.Slot<PRIM_LABEL>(i).prim.zOrder);
    }
    // Pasted into slots 3 to 12; stored slot i lay under stored slot i - 1.
    for (int i = 0; i < 10; ++i) {
        const PRIM& p = page.Slot<PRIM_LABEL>(3 + i).prim;
        EXPECT_EQ(p.selected, 1) << i;
        EXPECT_EQ(p.lock, LOCK_NONE) << i; // pasted objects arrive unlocked
        EXPECT_GT(p.zOrder, ownTop) << i;
        if (i > 0) {
            EXPECT_LT(p.zOrder, page.Slot<PRIM_LABEL>(2 + i).prim.zOrder) << i;
        }
    }
}

TEST(PageObjectsTest, PasteLimitsAndVersions) {
    const std::string seals = storedPage({1, 2});
    // With 99 seals present, the first stored seal takes slot 99 and the second finds no place,
    // which leaves 100. Both version cases leave the page empty, even the one whose fault sits in
    // the last three bytes, so the end tag has to be judged before objects are pasted. The start
    // tag "e_page__0009" replaces exactly 12 bytes.
    const struct {
        const char* name;
        std::string bytes;
        int prefill; // seals already on the page
        int status;
        int sealsAfter;
    } cases[] = {
        {"no free seal slot", seals, 99, XFILE_STATUS_PEEL_LIMIT, 100},
        {"end tag of another version", seals.substr(0, seals.size() - 3) + "014", 0,
         XFILE_STATUS_VERSION_NG, 0},
        {"start tag 009", "e_page__0009" + seals.substr(12), 0, XFILE_STATUS_BAD_VERSION, 0},
    };
    for (const auto& c : cases) {
        PasteFixture f;
        CPageData& page = f.document->page();
        for (int i = 0; i < c.prefill; ++i) {
            page.Slot<PRIM_LABEL>(i).InitNew({1, 1, 1, 1}, u"");
        }
        XFILE stream;
        EXPECT_TRUE(f.merge(c.bytes, stream)) << c.name;
        EXPECT_EQ(stream.status(), c.status) << c.name;
        int seen = 0;
        for (const PRIM_LABEL& seal : page.Slots<PRIM_LABEL>()) {
            seen += seal.prim.inUse;
        }
        // A limit leaves what was pasted before it.
        EXPECT_EQ(seen, c.sealsAfter) << c.name;
    }
}

TEST(PageObjectsTest, AFailingRecordLeavesWhatWasPastedBefore) {
    PasteFixture f;
    CPageData& page = f.document->page();
    page.Slot<PRIM_QUESTION>(0).prim.InitWithRect({1, 1, 1, 1});
    CPageData stored;
    stored.Slot<PRIM_LABEL>(0).InitNew({5, 5, 5, 5}, u"");
    stored.Slot<PRIM_LINKUNIT>(0).InitNew({5, 5, 5, 5}, LINK_DATA);
    std::string bytes = PageBytes(stored, WRITE_ALL);
    // The question slot of the record holds a panel record, which the
    // panel's own kind reads.
    const std::size_t panel = bytes.size() - 12 - kShapeSlots - 1;
    ASSERT_EQ(bytes[panel], '\0');
    BinderBytes record;
    record.tag("e_questi");
    primRecord(record, LOCK_NONE, 1, 1, 1, 1, 1, 0, -1, -1, u"");
    // The record takes the place of the single empty-slot byte and the rest moves back. Seal and
    // link unit lie before this point, so they have been pasted when the failure comes.
    bytes.replace(panel, 1, record.str());
    XFILE stream;
    EXPECT_TRUE(f.merge(bytes, stream));
    EXPECT_NE(stream.status(), XFILE_STATUS_OK);
    EXPECT_EQ(page.Slot<PRIM_LABEL>(0).prim.inUse, 1);
    EXPECT_EQ(page.Slot<PRIM_LINKUNIT>(0).prim.inUse, 1);
}

TEST(PageObjectsTest, Groups) {
    DocumentFixture f;
    std::vector<std::string> messages;
    ScopedDocumentMessageSink sink(
        [&messages](const std::string& text, DocumentMessageIcon) { messages.push_back(text); });
    CPageData& page = f.document->page();
    for (int i = 0; i < 3; ++i) {
        page.Slot<PRIM_LABEL>(i).InitNew({100, 100, 50, 50}, u"");
        page.Slot<PRIM_LABEL>(i).prim.selected = 1;
    }
    page.Slot<PRIM_LABEL>(0).prim.groupId = page.Slot<PRIM_LABEL>(1).prim.groupId = 1;
    page.Slot<PRIM_LABEL>(5).InitNew({400, 400, 50, 50}, u""); // not selected, group 2
    page.Slot<PRIM_LABEL>(5).prim.groupId = 2;

    page.Slot<PRIM_LABEL>(2).prim.lock = LOCK_MOVE;
    // One locked object is enough to refuse the whole grouping. A message is given and slot 2
    // stays at group 0, which means no group.
    page.arrangement().GroupSelection();
    EXPECT_EQ(messages,
              (std::vector<std::string>{platform::sjis("ロックしたものはグループ化できません")}));
    EXPECT_EQ(page.Slot<PRIM_LABEL>(2).prim.groupId, 0);

    page.Slot<PRIM_LABEL>(2).prim.lock = LOCK_NONE;
    page.arrangement().GroupSelection(); // 1 and 2 are taken: the lowest free is 3
    // Group 1 was held by two of the selected seals and group 2 by the unselected seal in slot 5.
    // The selected seals leave their old group and share the new one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.Slot<PRIM_LABEL>(i).prim.groupId, 3) << i;
    }
    // The three seals cover 75 to 125 in both directions, so (110, 90) lies on them.
    EXPECT_TRUE(page.arrangement().IsPointOnSingleGroup(110, 90));
    EXPECT_FALSE(page.arrangement().IsPointOnSingleGroup(300, 300)); // on no selected object

    page.Slot<PRIM_LABEL>(1).prim.selected = page.Slot<PRIM_LABEL>(2).prim.selected = 0;
    // Slot 0 is the only one still selected. Its group 3 brings back slots 1 and 2, while slot 5
    // in group 2 stays out, hence 3.
    page.arrangement().SelectWholeGroups();
    EXPECT_EQ(page.selection().SelectedCount(), 3);
    EXPECT_FALSE(page.arrangement().CanGroupSelection(false)); // all grouped already
    page.arrangement().UngroupSelection();
    EXPECT_EQ(page.Slot<PRIM_LABEL>(1).prim.groupId, 0);
    EXPECT_EQ(page.Slot<PRIM_LABEL>(5).prim.groupId, 2);
    EXPECT_TRUE(page.arrangement().CanGroupSelection(false));
    EXPECT_FALSE(page.arrangement().IsPointOnSingleGroup(110, 90)); // no group left
}

TEST(PageObjectsTest, BringToFrontRenumbers) {
    CPageData page;
    for (int i = 0; i < 5; ++i) {
        page.Slot<PRIM_LABEL>(i).InitNew({1, 1, 1, 1}, u"");
        page.Slot<PRIM_LABEL>(i).prim.zOrder = 10 * (i + 1);
    }
    page.Slot<PRIM_LABEL>(1).prim.selected = 1;
    page.arrangement().BringSelectionToFront();
    std::vector<int32_t> z;
    for (int i = 0; i < 5; ++i) {
        z.push_back(page.Slot<PRIM_LABEL>(i).prim.zOrder);
    }
    // The z-orders 10, 30, 40 and 50 close up to 1, 2, 3 and 4 in their old order, and the
    // selected seal, formerly at 20, gets 5.
    EXPECT_EQ(z, (std::vector<int32_t>{1, 5, 2, 3, 4}));
}

} // namespace
} // namespace folvane
