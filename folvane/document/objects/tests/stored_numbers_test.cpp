// Numbers of a binder file that no editor makes: floats that are no numbers
// (NaN, infinities) or lie far or just beyond what an object can have, and
// coordinates, sizes, widths and spacings beyond the editor's. Every kind
// reads them as its defaults or the nearest value it can hold, and its page,
// its selection's summary and the page's thumbnail are made from them.

#include "folvane/document/objects/stored_ranges.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/document/testing/every_kind.h"

#include "folvane/document/testing/kind_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace folvane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// A font or point size, and one element and one move of a turned transform.
struct BadFloats {
    const char* name;
    float size;
    float element;
    float move;
};
const BadFloats kBadFloats[] = {
    {"NaN", kNaN, kNaN, kNaN},
    {"infinity", kInfinity, kInfinity, kInfinity},
    {"-infinity", -kInfinity, -kInfinity, -kInfinity},
    {"1e30", 1e30f, 1e30f, 1e30f},
    {"-1e30", -1e30f, -1e30f, -1e30f},
    {"just above", 999.5f, 16.5f, 1.01e6f},
    {"just below", 0.5f, -16.5f, -1.01e6f},
};

PrimTransform TurnedWith(float element, float move) {
    return PrimTransform{1, 0.5f, element, -0.5f, 1, 3, move};
}

// The page read back from what written writes.
void ReadBack(const CPageData& written, CPageData& page) {
    const std::string bytes = PageBytes(written, WRITE_ALL);
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(page.Read(stream)) << stream.status();
}

void SelectAll(CPageData& page) {
    ForEachObject(page, [](auto& slot, PRIM_KIND, int32_t) { slot.prim.selected = 1; });
}

// The page drawn in the editor with the selection's marks, printed, and
// as the page list's thumbnail: how many pixels of the editor's picture
// are not white, and whether the thumbnail shows anything.
struct Drawn {
    int inked;
    bool thumbnail;
};
Drawn DrawEveryWay(CPageData& page) {
    SelectAll(page);
    SelectionInfo info;
    page.selection().GetInfo(info);
    EXPECT_EQ(info.kind, PRIM_KIND::Mixed);
    const QImage edited = RenderOnWhite(page, 0);
    RenderOnWhite(page, 1);
    PageThumbnailCache thumbnails;
    RenderPageThumbnail(page, 720, 540, 0, thumbnails);
    return {CountOther(edited, 0, 0, 720, 540, qRgb(255, 255, 255)), !thumbnails.IsBlank(0)};
}

TEST(StoredNumbersTest, BadFloatsOfEveryKindReadAsItsDefaultsAndItsPageDraws) {
    const ScopedDocumentMessageSink quiet{[](const std::string&, DocumentMessageIcon) {}};
    for (const BadFloats& bad : kBadFloats) {
        SCOPED_TRACE(bad.name);
        CPageData written;
        PutEveryKind(written, bad.size, TurnedWith(bad.element, bad.move));
        CPageData page;
        ReadBack(written, page);

        const PrimTransform identity;
        EXPECT_EQ(page.Slot<PRIM_RichTEXT>(0).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_DRAW>(0).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_LABEL>(0).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_LINKUNIT>(LINK_SOUND).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_LINKUNIT>(LINK_QUESTION).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_SHAPE>(0).transform, identity);
        EXPECT_EQ(page.Slot<PRIM_RichTEXT>(0).pointSize, PRIM_RichTEXT::kDefaultPointSize);
        EXPECT_EQ(page.Slot<PRIM_LABEL>(0).fontSize, PRIM_LABEL::kDefaultFontSize);
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).fontSize, PRIM_BALLOON::kDefaultFontSize);
        EXPECT_EQ(page.Slot<PRIM_QUESTION>(0).fontSize, PRIM_QUESTION::kDefaultFontSize);

        // Each object alone: the size its bar shows.
        page.Slot<PRIM_LABEL>(0).prim.selected = 1;
        SelectionInfo seal;
        page.selection().GetInfo(seal);
        EXPECT_EQ(seal.label.fontSize.value, PRIM_LABEL::kDefaultFontSize);
        page.Slot<PRIM_LABEL>(0).prim.selected = 0;
        page.Slot<PRIM_QUESTION>(0).prim.selected = 1;
        SelectionInfo question;
        page.selection().GetInfo(question);
        EXPECT_EQ(question.question.fontSize.value, PRIM_QUESTION::kDefaultFontSize);
        page.Slot<PRIM_QUESTION>(0).prim.selected = 0;

        // The caption comes from the question material, not from the record.
        page.Slot<PRIM_LINKUNIT>(LINK_QUESTION).SetCaption(u"問題");
        const Drawn drawn = DrawEveryWay(page);
        EXPECT_GT(drawn.inked, 1000);
        EXPECT_TRUE(drawn.thumbnail);
    }
}

// The ends of the ranges are what a file may hold.
TEST(StoredNumbersTest, FloatsAtTheEndsOfTheirRangesAreKept) {
    for (const float size : {kMinStoredPoints, kMaxStoredPoints}) {
        SCOPED_TRACE(size);
        CPageData written;
        const PrimTransform turned = TurnedWith(-16, 1e6f);
        PutEveryKind(written, size, turned);
        CPageData page;
        ReadBack(written, page);
        EXPECT_EQ(page.Slot<PRIM_RichTEXT>(0).pointSize, size);
        EXPECT_EQ(page.Slot<PRIM_LABEL>(0).fontSize, size);
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).fontSize, size);
        EXPECT_EQ(page.Slot<PRIM_QUESTION>(0).fontSize, size);
        EXPECT_EQ(page.Slot<PRIM_SHAPE>(0).transform, turned);
    }
}

TEST(StoredNumbersTest, IntegersBeyondTheEditorsAreHeldAndThePageDraws) {
    const ScopedDocumentMessageSink quiet{[](const std::string&, DocumentMessageIcon) {}};
    const struct {
        const char* name;
        StoredIntegers stored;
        StoredIntegers read;
    } cases[] = {
        {"the largest integers",
         {kIntMax, kIntMax, kIntMax, kIntMax, kIntMax},
         {kMaxStoredCentre, kMaxStoredSide, kMaxStoredSide, 0, 100}},
        {"the smallest integers",
         {kIntMin, kIntMin, kIntMin, kIntMin, kIntMin},
         {kMinStoredCentre, 0, -kMaxStoredSide, 0, 100}},
        {"just above",
         {kMaxStoredCentre + 1, kMaxStoredSide + 1, kMaxStoredSide + 1, kMaxStoredLineWidth + 1,
          kMaxStoredLinePitch + 1},
         {kMaxStoredCentre, kMaxStoredSide, kMaxStoredSide, 0, 100}},
        {"just below",
         {kMinStoredCentre - 1, -1, -kMaxStoredSide - 1, -1, -1},
         {kMinStoredCentre, 0, -kMaxStoredSide, 0, 100}},
        {"the ends",
         {kMaxStoredCentre, kMaxStoredSide, -kMaxStoredSide, kMaxStoredLineWidth,
          kMaxStoredLinePitch},
         {kMaxStoredCentre, kMaxStoredSide, -kMaxStoredSide, kMaxStoredLineWidth,
          kMaxStoredLinePitch}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPageData written;
        PutEveryKind(written, 24, PrimTransform{});
        SetStoredIntegers(written, c.stored);
        CPageData page;
        ReadBack(written, page);

        ForEachObject(page, [&c](const auto& slot, PRIM_KIND kind, int32_t) {
            SCOPED_TRACE(static_cast<int32_t>(kind));
            EXPECT_EQ(slot.prim.cx, c.read.centre);
            EXPECT_EQ(slot.prim.cy, c.read.centre);
            EXPECT_EQ(slot.prim.width, c.read.side);
            EXPECT_EQ(slot.prim.height, c.read.side);
        });
        // Widths beyond the range read as a new object's (0 stands for
        // that here); a spacing beyond as the usual one.
        const auto width = [&c](int32_t fresh) {
            return c.read.lineWidth == 0 ? fresh : c.read.lineWidth;
        };
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).lineWidth, width(PRIM_BALLOON::kDefaultLineWidth));
        EXPECT_EQ(page.Slot<PRIM_QUESTION>(0).lineWidth, width(PRIM_QUESTION::kDefaultLineWidth));
        EXPECT_EQ(page.Slot<PRIM_SHAPE>(0).lineWidth, width(PRIM_SHAPE::kDefaultLineWidth));
        EXPECT_EQ(page.Slot<PRIM_DRAW>(0).borderWidth, width(PRIM_DRAW::kDefaultBorderWidth));
        EXPECT_EQ(page.Slot<PRIM_RichTEXT>(0).linePitch, c.read.linePitch);
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).tailX, c.read.offset);
        EXPECT_EQ(page.Slot<PRIM_BALLOON>(0).tailY, c.read.offset);
        for (const IntPoint& p : page.Slot<PRIM_SHAPE>(0).points) {
            EXPECT_EQ(p, (IntPoint{c.read.offset, c.read.offset}));
        }
        // The objects lie far off the page or cover it: only that nothing
        // overflows on the way is asked here.
        DrawEveryWay(page);
    }
}

// The old text object of version-14 binders holds a transform and a point
// size too.
TEST(StoredNumbersTest, AnOldTextReadsItsDefaults) {
    for (const BadFloats& bad : kBadFloats) {
        SCOPED_TRACE(bad.name);
        BinderBytes b;
        b.tag("e_text");
        primRecord(b, 0, 1, 200, 150, 160, 80, 0, -1, -1, u"");
        b.matrix(true, 1, bad.element, 0, 1, bad.move, 0).wide(u"old").f32(bad.size).wide(u"");
        b.i32(0).i32(0).i32(0).zeros(7).i32(0).end();
        PRIM_TEXT old;
        XFILE stream;
        ASSERT_FALSE(ReadSlotBytes(b.str(), old, stream)) << stream.status();
        EXPECT_EQ(old.transform, PrimTransform{});
        EXPECT_EQ(old.pointSize, PRIM_TEXT::kDefaultPointSize);
        EXPECT_EQ(old.Text(), u"old");
    }
}

} // namespace
} // namespace folvane
