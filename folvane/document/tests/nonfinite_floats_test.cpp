// Floats of a binder file that are no numbers (NaN, infinities): every kind
// reads them as its defaults, and its page and the page's thumbnail draw.

#include "folvane/document/canvas_bitmap_pool.h"
#include "folvane/document/page_data.h"
#include "folvane/document/page_list.h"

#include "folvane/document/tests/kind_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace folvane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct BadValue {
    const char* name;
    float value;
};
const BadValue kBadValues[] = {{"NaN", kNaN}, {"infinity", kInfinity}, {"-infinity", -kInfinity}};

// A turned transform with the bad value in one element of its matrix and
// one of its offsets.
PrimTransform TurnedWith(float bad) {
    return PrimTransform{1, 0.5f, bad, -0.5f, 1, 3, bad};
}

// One object of every stored kind in use and selected, each with the bad
// value in its transform and its font size.
void PutEveryKind(CPageData& page, float bad) {
    int z = 0;
    const auto place = [&z, bad](auto& slot) {
        slot.prim.zOrder = ++z;
        slot.prim.selected = 1;
        if constexpr (requires { slot.transform; }) {
            slot.transform = TurnedWith(bad);
        }
    };
    PRIM_RichTEXT& text = page.richTexts[0];
    text.InitWithText({120, 100, 160, 80}, "ab");
    text.pointSize = bad;
    place(text);
    PRIM_DRAW& picture = page.pictures[0];
    picture.Init({360, 100, 120, 80}, 16, 16);
    place(picture);
    PRIM_LABEL& seal = page.labels[0];
    seal.InitNew({560, 100, 120, 80}, u"seal");
    seal.fontSize = bad;
    place(seal);
    for (const int32_t type : {LINK_SOUND, LINK_QUESTION}) {
        PRIM_LINKUNIT& unit = page.linkUnits[static_cast<std::size_t>(type)];
        unit.InitNew({120 + 200 * type, 260, 100, 80}, type);
        place(unit);
    }
    PRIM_BALLOON& balloon = page.balloons[0];
    balloon.InitNew({560, 260, 120, 80}, u"balloon");
    balloon.fontSize = bad;
    place(balloon);
    PRIM_QUESTION& question = page.questions[0];
    question.InitNew({200, 420, 300, 100});
    question.fontSize = bad;
    place(question);
    PRIM_SHAPE& shape = page.shapes[0];
    shape.Create({560, 420, 120, 80}, SHAPE_BOX);
    place(shape);
}

TEST(NonFiniteFloatsTest, EveryKindReadsItsDefaultsAndItsPageDraws) {
    const ScopedDocumentMessageSink quiet{[](const std::string&, DocumentMessageIcon) {}};
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(bad.name);
        CPageData written;
        PutEveryKind(written, bad.value);
        const std::string bytes = PageBytes(written, WRITE_ALL);
        CPageData page;
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
        ASSERT_FALSE(page.Read(stream)) << stream.status();

        const PrimTransform identity;
        EXPECT_EQ(page.richTexts[0].transform, identity);
        EXPECT_EQ(page.pictures[0].transform, identity);
        EXPECT_EQ(page.labels[0].transform, identity);
        EXPECT_EQ(page.linkUnits[LINK_SOUND].transform, identity);
        EXPECT_EQ(page.linkUnits[LINK_QUESTION].transform, identity);
        EXPECT_EQ(page.balloons[0].transform, identity);
        EXPECT_EQ(page.shapes[0].transform, identity);
        EXPECT_EQ(page.richTexts[0].pointSize, PRIM_RichTEXT::kDefaultPointSize);
        EXPECT_EQ(page.labels[0].fontSize, PRIM_LABEL::kDefaultFontSize);
        EXPECT_EQ(page.balloons[0].fontSize, PRIM_BALLOON::kDefaultFontSize);
        EXPECT_EQ(page.questions[0].fontSize, PRIM_QUESTION::kDefaultFontSize);

        // The caption comes from the question material, not from the record.
        page.linkUnits[LINK_QUESTION].SetCaption(u"問題");
        // In the editor with the selection's marks, printed, and as the
        // page list's thumbnail.
        for (const int32_t output : {0, 1}) {
            const QImage image = RenderOnWhite(page, output);
            EXPECT_GT(CountOther(image, 0, 0, 720, 540, qRgb(255, 255, 255)), 1000) << output;
        }
        PageThumbnailCache thumbnails;
        RenderPageThumbnail(page, 720, 540, 0, thumbnails);
        EXPECT_FALSE(thumbnails.IsBlank(0));
    }
}

// The old text object of version-14 binders holds a transform and a point
// size too.
TEST(NonFiniteFloatsTest, AnOldTextReadsItsDefaults) {
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(bad.name);
        BinderBytes b;
        b.tag("e_text");
        primRecord(b, 0, 1, 200, 150, 160, 80, 0, -1, -1, u"");
        b.matrix(true, 1, bad.value, 0, 1, bad.value, 0).wide(u"old").f32(bad.value).wide(u"");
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
