// Balloons: the tail and its directions, the outline tables and the
// triangles that cover them, drawing, the record and the selection's
// attributes.

#include "folvane/document/objects/balloon.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_data.h"

#include "folvane/document/testing/binder_bytes.h"
#include "folvane/document/testing/document_fixture.h"
#include "folvane/document/testing/kind_test_support.h"
#include "folvane/document/testing/plain_colours.h"

#include <gtest/gtest.h>

#include <QPolygonF>

#include <cmath>

namespace folvane {
namespace {

const QRgb kLightYellow = qRgb(0xFF, 0xFF, 0x80); // 0x0080FFFF
using plain_colours::kRed;
using plain_colours::kWhite;

PRIM_BALLOON balloonAt(int32_t cx, int32_t cy, int32_t w, int32_t h) {
    PRIM_BALLOON b;
    b.InitNew({cx, cy, w, h}, u"");
    return b;
}

// Tail offsets that put the tip well outside the side its direction names.
void pointTailOut(PRIM_BALLOON& b, int32_t direction) {
    b.tailDirection = direction;
    const int32_t across = b.prim.width / 4;
    const int32_t down = b.prim.height / 4;
    const int32_t offsets[8][2] = {{-across, 40}, {across, 40},  {40, down},  {40, -down},
                                   {across, 40},  {-across, 40}, {40, -down}, {40, down}};
    b.tailX = offsets[direction][0];
    b.tailY = offsets[direction][1];
}

// A balloon of a type whose tail points out in a direction, and its outline
// at zoom 1.
struct Outlined {
    PRIM_BALLOON balloon;
    std::vector<IntPoint> points; // the outline, then its closing copy and the centre
    IntPoint tip;
    int n = 0;

    Outlined(int32_t type, int32_t direction, const IntRect& rect)
        : balloon(balloonAt(rect.left, rect.top, rect.right, rect.bottom)) {
        balloon.balloonType = type;
        pointTailOut(balloon, direction);
        points.resize(PRIM_BALLOON::kOutlineEntries);
        n = balloon.GetOutline(1.0f, points.data(), tip);
    }
};

TEST(BalloonTest, NewBalloonAndItsTail) {
    const PRIM_BALLOON b = balloonAt(300, 200, 200, 100);
    IntPoint tip;
    ASSERT_TRUE(b.GetTailPoint(tip));
    EXPECT_EQ(tip, (IntPoint{-50, 90})); // 50 left of the centre, 40 below the bottom edge
    EXPECT_EQ(b.balloonType, BALLOON_RECTANGLE);
    EXPECT_EQ(b.tailDirection, 0);
    EXPECT_EQ(b.fontSize, 24.0f);
    EXPECT_EQ(b.FontFace(), u"ＭＳ ゴシック");
    EXPECT_EQ(b.fillColour, 0x0080FFFFu);
    EXPECT_EQ(b.lineColour, 0x005F5F5Fu);
    EXPECT_EQ(b.align, 1);
    EXPECT_EQ(b.lineWidth, 1);
    PRIM_BALLOON odd = balloonAt(0, 0, 7, 10);
    EXPECT_EQ(odd.tailX, -1); // -(7 / 4), toward zero
}

TEST(BalloonTest, DraggedTipChoosesTheDirectionThatFitsIt) {
    // A balloon centred at (300, 300), 200 x 100; the tip dragged to a page
    // point. Its side is judged with the horizontal offset halved (h / w).
    const struct {
        int32_t x, y;
        int32_t direction, tailX, tailY;
    } cases[] = {
        {520, 310, 2, 120, 10}, // sx 410: right, below, not steep
        {340, 420, 1, 40, 70},  // right, below, steep
        {240, 450, 0, -60, 100},
        {60, 330, 7, 140, 30}, // left, below, not steep
        {80, 250, 6, 120, -50},
        {250, 150, 5, -50, 100}, // above, steep: the distance beyond the top edge
        {380, 200, 4, 80, 50},
        {560, 280, 3, 160, -20},
    };
    for (const auto& c : cases) {
        PRIM_BALLOON b = balloonAt(300, 300, 200, 100);
        const IntPoint local{c.x - 300, c.y - 300};
        b.ApplyTracker({300, 300, 200, 100}, HIT_TAIL, &local);
        EXPECT_EQ(b.tailDirection, c.direction) << c.x << "," << c.y;
        EXPECT_EQ(b.tailX, c.tailX) << c.x << "," << c.y;
        EXPECT_EQ(b.tailY, c.tailY) << c.x << "," << c.y;
        IntPoint tip;
        ASSERT_TRUE(b.GetTailPoint(tip));
        EXPECT_EQ(tip, local) << "the tip stays where it was dropped";
    }
    // Direction 8 (only a damaged file holds it) is left alone.
    PRIM_BALLOON odd = balloonAt(300, 300, 200, 100);
    odd.tailDirection = 8;
    odd.tailX = 5;
    odd.UpdateTailDirection();
    EXPECT_EQ(odd.tailDirection, 8);
    EXPECT_EQ(odd.tailX, 5);
}

TEST(BalloonTest, OutlinesCarryTheTipOnTheSideTheDirectionNames) {
    // Per direction: the side the tail leaves (x, y) and the part of it.
    const int side[8][2] = {{0, 1}, {0, 1}, {1, 0}, {1, 0}, {0, -1}, {0, -1}, {-1, 0}, {-1, 0}};
    const int part[8][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    const int expectedPoints[5] = {7, 60, 23, 48, 32};
    for (int32_t type = 0; type <= 4; ++type) {
        for (int32_t d = 0; d < 8; ++d) {
            const Outlined o(type, d, {0, 0, 256, 256});
            const PRIM_BALLOON& b = o.balloon;
            const std::vector<IntPoint>& points = o.points;
            const IntPoint tip = o.tip;
            const int n = o.n;
            ASSERT_EQ(n, expectedPoints[type]) << type << "/" << d;
            EXPECT_EQ(points[n], points[0]) << "closed";
            IntPoint expectedTip;
            ASSERT_TRUE(b.GetTailPoint(expectedTip));
            EXPECT_EQ(tip, expectedTip);
            int tipAt = -1;
            for (int i = 0; i < n; ++i) {
                if (points[i] == tip) {
                    EXPECT_EQ(tipAt, -1) << type << "/" << d << ": the tip twice";
                    tipAt = i;
                } else {
                    EXPECT_LE(std::abs(points[i].x), 128) << type << "/" << d << " " << i;
                    EXPECT_LE(std::abs(points[i].y), 128) << type << "/" << d << " " << i;
                }
            }
            ASSERT_GE(tipAt, 0) << type << "/" << d;
            const IntPoint before = points[(tipAt + n - 1) % n];
            const IntPoint after = points[(tipAt + 1) % n];
            const double mx = (before.x + after.x) / 2.0;
            const double my = (before.y + after.y) / 2.0;
            // The tail's base lies more toward its side than across it...
            const double toward = mx * side[d][0] + my * side[d][1];
            const double across = mx * side[d][1] + my * side[d][0];
            EXPECT_GT(toward, std::abs(across)) << type << "/" << d;
            // ...and in the named part of it.
            EXPECT_GT(mx * part[d][0] + my * part[d][1], 0) << type << "/" << d;
            // The centre entry: the box's top-left for the rectangle, else its middle.
            EXPECT_EQ(points[n + 1], type == 0 ? (IntPoint{-128, -128}) : (IntPoint{0, 0}));
        }
    }
}

TEST(BalloonTest, TypesWithoutATableOfTheirOwn) {
    PRIM_BALLOON rectangle = balloonAt(0, 0, 100, 60);
    PRIM_BALLOON alias = rectangle;
    alias.balloonType = BALLOON_RECTANGLE_ALIAS;
    IntPoint a[PRIM_BALLOON::kOutlineEntries];
    IntPoint b[PRIM_BALLOON::kOutlineEntries];
    IntPoint tipA;
    IntPoint tipB;
    ASSERT_EQ(alias.GetOutline(1.0f, a, tipA), rectangle.GetOutline(1.0f, b, tipB));
    EXPECT_TRUE(std::equal(a, a + 9, b));

    // Out of every table: no outline, no body, no overlap.
    PRIM_BALLOON none = rectangle;
    none.balloonType = 6;
    EXPECT_EQ(none.GetOutline(1.0f, a, tipA), 0);
    EXPECT_EQ(none.HitTest({0, 0}, 1.0f, false, false), HIT_NONE);
    EXPECT_FALSE(none.OverlapsRect({-500, -500, 1000, 1000}, 1.0f));
    // A direction beyond the tables draws the first direction's outline.
    PRIM_BALLOON far = rectangle;
    far.tailDirection = 1000;
    IntPoint tip;
    EXPECT_FALSE(far.GetTailPoint(tip));
    EXPECT_EQ(far.GetOutline(1.0f, a, tipA), 7);
}

// Distance from p to the segment a-b.
double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double l2 = QPointF::dotProduct(d, d);
    const double t = l2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, d) / l2, 0.0, 1.0);
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

TEST(BalloonTest, TrianglesCoverExactlyTheDrawnOutline) {
    // Every point of a grid that lies clearly inside the outline hits the
    // body, every one clearly outside does not.
    for (int32_t type = 0; type <= 4; ++type) {
        for (int32_t d = 0; d < 8; ++d) {
            const Outlined o(type, d, {300, 300, 256, 192});
            const PRIM_BALLOON& b = o.balloon;
            const std::vector<IntPoint>& points = o.points;
            const int n = o.n;
            QPolygonF outline;
            for (int i = 0; i < n; ++i) {
                outline << QPointF(points[i].x + 300, points[i].y + 300);
            }
            int inside = 0;
            for (int y = 150; y <= 450; y += 5) {
                for (int x = 130; x <= 470; x += 5) {
                    const QPointF p(x + 0.25, y + 0.25);
                    bool nearEdge = false;
                    for (int i = 0; i < n && !nearEdge; ++i) {
                        nearEdge = distanceToSegment(p, outline[i], outline[(i + 1) % n]) < 1.5;
                    }
                    if (nearEdge) {
                        continue;
                    }
                    const bool expected = outline.containsPoint(p, Qt::OddEvenFill);
                    inside += expected ? 1 : 0;
                    const PRIM_HIT hit = b.HitTest(
                        {static_cast<float>(p.x()), static_cast<float>(p.y())}, 1.0f, false, false);
                    ASSERT_EQ(hit, expected ? HIT_BODY : HIT_NONE)
                        << "type " << type << " direction " << d << " at " << x << "," << y;
                }
            }
            EXPECT_GT(inside, 300) << type << "/" << d;
        }
    }
}

TEST(BalloonTest, HandlesAndTheTailOfASelectedBalloon) {
    PRIM_BALLOON b = balloonAt(300, 300, 200, 100);
    b.prim.selected = 1;
    // Box 200..400 x 250..350; the tail's base 225..275 on the bottom edge,
    // its tip at (250, 390).
    EXPECT_EQ(b.HitTest({252, 388}, 1.0f, false, false), HIT_TAIL);
    EXPECT_EQ(b.HitTest({250, 385}, 1.0f, false, false), HIT_BODY); // in the tail, 5 above
    EXPECT_EQ(b.HitTest({250, 388}, 1.0f, true, false), HIT_BODY);  // corner-only: no tail grip
    EXPECT_EQ(b.HitTest({250, 388}, 1.0f, false, true), HIT_BODY);  // several selected
    EXPECT_EQ(b.HitTest({402, 300}, 1.0f, false, false), HIT_RIGHT);
    EXPECT_EQ(b.HitTest({402, 352}, 1.0f, true, false), HIT_CORNER);
    b.prim.selected = 0;
    EXPECT_EQ(b.HitTest({250, 386}, 1.0f, false, false), HIT_BODY);
    EXPECT_EQ(b.HitTest({252, 388}, 1.0f, false, false), HIT_NONE);
    EXPECT_EQ(b.HitTest({402, 300}, 1.0f, false, false), HIT_NONE);
    // Turned by 90 degrees the tail points left, its tip at (210, 250).
    b.Rotate(nullptr, 90);
    EXPECT_EQ(b.HitTest({212, 250}, 1.0f, false, false), HIT_BODY);
    EXPECT_EQ(b.HitTest({250, 386}, 1.0f, false, false), HIT_BODY);
    EXPECT_EQ(b.HitTest({240, 390}, 1.0f, false, false), HIT_NONE);
    // At zoom 2 everything doubles.
    const PRIM_BALLOON z = balloonAt(300, 300, 200, 100);
    EXPECT_EQ(z.HitTest({500, 772}, 2.0f, false, false), HIT_BODY);
    EXPECT_EQ(z.HitTest({500, 772}, 1.0f, false, false), HIT_NONE);
}

TEST(BalloonTest, OverlapWithARectangle) {
    const PRIM_BALLOON b = balloonAt(300, 300, 200, 100);
    const struct {
        const char* name;
        IntRect rect; // left, top, width, height
        bool overlaps;
    } cases[] = {
        {"wholly inside, touching no edge", {260, 280, 40, 30}, false},
        {"across the right edge", {380, 280, 60, 20}, true},
        {"around everything", {100, 100, 500, 500}, true},
        {"around the tail only", {240, 360, 20, 40}, true},
        {"far away", {600, 20, 30, 30}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.OverlapsRect(c.rect, 1.0f), c.overlaps) << c.name;
    }
}

TEST(BalloonTest, DrawingInTheEditorAndInOutput) {
    CPageData page;
    PRIM_BALLOON& b = page.Slot<PRIM_BALLOON>(0);
    b = balloonAt(300, 200, 200, 100);
    b.prim.zOrder = 1;
    // Box 200..400 x 150..250, tail down to (250, 290).
    const QImage printed = RenderOnWhite(page, 1);
    EXPECT_EQ(PixelAt(printed, 210, 160), kLightYellow);
    EXPECT_EQ(PixelAt(printed, 250, 280), kLightYellow); // in the tail
    EXPECT_EQ(PixelAt(printed, 300, 280), kWhite);
    EXPECT_EQ(PixelAt(printed, 400, 200), qRgb(0x5F, 0x5F, 0x5F)); // the outline
    // An empty balloon shows its hint in the editor only.
    EXPECT_EQ(CountOther(printed, 225, 165, 375, 235, kLightYellow), 0);
    EXPECT_GT(CountOther(RenderOnWhite(page, 0), 225, 165, 375, 235, kLightYellow), 50);
    // The same balloon stored as type 5 draws the same.
    b.balloonType = BALLOON_RECTANGLE_ALIAS;
    EXPECT_EQ(RenderOnWhite(page, 1), printed);
    // Selected: the red outline and the tail's grip around the tip.
    b.prim.selected = 1;
    const QImage selected = RenderOnWhite(page, 0);
    EXPECT_EQ(PixelAt(selected, 400, 200), kRed);
    EXPECT_EQ(PixelAt(selected, 247, 290), kRed); // the grip's left side
    EXPECT_EQ(PixelAt(RenderOnWhite(page, 1), 400, 200), qRgb(0x5F, 0x5F, 0x5F));
}

PRIM_BALLOON sampleBalloon() {
    PRIM_BALLOON b = balloonAt(120, 80, 200, 100);
    b.prim.lock = LOCK_MOVE;
    b.prim.zOrder = 9;
    b.prim.groupId = 2;
    b.prim.SetLink(u"https://example.test/b");
    b.balloonType = BALLOON_BURST;
    b.tailDirection = 6;
    PrimTransform::Rotate(b.transform, 90);
    b.SetText(u"ここを見て");
    b.fontSize = 13.5f;
    b.SetFontFace(u"ＭＳ 明朝");
    b.textColour = 0x00112233;
    b.fillColour = 0x00445566;
    b.lineColour = 0x00778899;
    b.italic = b.strikeout = 1;
    b.align = 2;
    b.lineWidth = 3;
    b.tailX = 30;
    b.tailY = -12;
    return b;
}

std::string sampleBalloonBytes() {
    BinderBytes b;
    b.tag("e_balloon");
    primRecord(b, LOCK_MOVE, 9, 120, 80, 200, 100, 2, -1, -1, u"https://example.test/b");
    b.matrix(true, 0, 1, -1, 0, 0, 0);
    b.i32(BALLOON_BURST).i32(6);
    b.wide(u"ここを見て").f32(13.5f).wide(u"ＭＳ 明朝");
    b.i32(0x00112233).i32(0x00445566).i32(0x00778899);
    b.byte(1).byte(0).byte(0).byte(1); // italic, bold, underline, strikeout
    b.i32(2).i32(3).i32(30).i32(-12);
    return b.end().str();
}

TEST(BalloonTest, RecordFieldByField) {
    const PRIM_BALLOON back = ExpectRecordIs(sampleBalloon(), sampleBalloonBytes());
    EXPECT_EQ(back.Text(), u"ここを見て");
    EXPECT_EQ(back.tailDirection, 6);
    EXPECT_EQ(back.StyleBits(), FONT_ITALIC | FONT_STRIKEOUT);
}

TEST(BalloonTest, BrokenRecordsAreRefused) {
    const std::string good = sampleBalloonBytes();
    const std::size_t textAt = good.find(std::string("\x53\x30\x53\x30", 4)); // "ここ"
    ASSERT_NE(textAt, std::string::npos);
    // The text replaced by units letters; its terminator stays.
    const auto withText = [&](int units) {
        std::string wide;
        for (int i = 0; i < units; ++i) {
            wide += std::string("a\0", 2);
        }
        return good.substr(0, textAt) + wide + good.substr(textAt + 10);
    };
    std::string badEnd = good;
    badEnd.back() = 'x';
    const struct {
        const char* name;
        std::string bytes;
        int status; // 0: read
    } cases[] = {
        {"text of 63 units and its terminator", withText(63), XFILE_STATUS_OK},
        {"text of 64 units and its terminator", withText(64), XFILE_STATUS_STRING_TOO_LONG},
        {"wrong end mark", badEnd, XFILE_STATUS_READ_STRING_NG},
        {"wrong tag", "e_baloons" + good.substr(9), XFILE_STATUS_READ_STRING_NG},
        {"empty-slot byte not 0", std::string(1, '\x02'), XFILE_STATUS_BAD_END_MARK},
        {"cut short", good.substr(0, good.size() - 5), XFILE_STATUS_UNEXPECTED_END},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotReadStatus<PRIM_BALLOON>(c.bytes), c.status) << c.name;
    }
}

TEST(BalloonTest, SelectionAttributes) {
    PRIM_BALLOON first = balloonAt(100, 100, 200, 100);
    PRIM_BALLOON second = first;
    second.fillColour = 0x00FF0000;
    second.SetText(u"べつ");
    BalloonSelection info;
    first.GatherSelectionInfo(info);
    second.GatherSelectionInfo(info);
    EXPECT_EQ(info.fontSize.state, 1);
    EXPECT_EQ(info.fillColour.state, 2);
    EXPECT_EQ(info.text.state, 2);
    EXPECT_EQ(info.fontFace.state, 1);
    EXPECT_EQ(WideView(info.fontFace.value), u"ＭＳ ゴシック");

    // Applied: only what is uniform; a type outside 0 to 4 is not taken.
    info.fillColour.Set(0x00010203);
    info.balloonType.Set(7);
    info.text.state = 2;
    second.ApplySelectionInfo(info);
    EXPECT_EQ(second.fillColour, 0x00010203u);
    EXPECT_EQ(second.balloonType, BALLOON_RECTANGLE);
    EXPECT_EQ(second.Text(), u"べつ");
    // A new type re-judges the tail: the tip was stored for direction 2,
    // but lies below the balloon's left half, so direction 0 follows.
    second.tailDirection = 2;
    second.tailX = -250;
    second.tailY = 80;
    info.balloonType.Set(BALLOON_FLOWER);
    second.ApplySelectionInfo(info);
    EXPECT_EQ(second.balloonType, BALLOON_FLOWER);
    EXPECT_EQ(second.tailDirection, 0);
    EXPECT_EQ(second.tailX, -150);
    EXPECT_EQ(second.tailY, 30);
}

TEST(BalloonTest, PasteCopyAndTheAddLimit) {
    DocumentFixture f;
    PasteAttachments attachments = f.pasteAttachments();
    const PRIM_BALLOON source = sampleBalloon();
    PRIM_BALLOON copy;
    SlotRecord<PRIM_BALLOON>::CopyForPaste(source, copy, attachments);
    EXPECT_EQ(copy.prim.groupId, 2 + kPasteGroupOffset);
    copy.prim.groupId = source.prim.groupId;
    EXPECT_EQ(firstDifference(SlotBytes(copy), SlotBytes(source)), ""); // every other field

    CPageData& page = f.document->page();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(page.AddBalloon({10, 10, 40, 20})) << i;
    }
    EXPECT_EQ(page.selection().SelectedCount(), 1);
    EXPECT_FALSE(page.AddBalloon({10, 10, 40, 20})); // the last slot is for files and pastes
    EXPECT_EQ(page.selection().SelectedCount(), 0);  // deselected before the search
    EXPECT_EQ(page.Slot<PRIM_BALLOON>(99).prim.zOrder, 100);
}

} // namespace
} // namespace folvane
