/*
 * Creates, edits, hit-tests and stores a balloon, a coloured note whose tail points at something
 * on the page. The tail is kept as two offsets whose meaning depends on the tail's direction:
 * tipOf turns them into a local point and offsetsFor turns such a point back, so a change of
 * direction must also re-express the offsets. GetOutline stretches a point table over the
 * balloon's box and puts the tip in; the hit and overlap tests use that outline once it is placed
 * on the page. Drags and changes of type end in UpdateTailDirection, which moves the tail to the
 * side facing its tip.
 */
#include "folvane/document/objects/balloon.h"

#include "folvane/document/objects/balloon_outlines.h"
#include "folvane/document/objects/card_record.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/stored_ranges.h"

#include <cmath>
#include <limits>

namespace folvane {

namespace {

constexpr std::u16string_view kDefaultFace = u"ＭＳ ゴシック";
constexpr uint32_t kDefaultFill = 0x0080FFFF; // light yellow
constexpr uint32_t kDefaultLine = 0x005F5F5F; // grey

// Tail offsets come from files: sums beyond 32 bits saturate.
int32_t saturate(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

// Read takes the direction from the file unchecked, so it is tested here before it selects a table
// or a case.
bool validDirection(int32_t direction) {
    return direction >= 0 && direction < kTailDirections;
}

// The tip of a direction (0 to 7) with the tail's offsets, local.
IntPoint tipOf(int32_t direction, int32_t halfW, int32_t halfH, int64_t tailX, int64_t tailY) {
    // One offset is the distance outward from the tail's edge, the other the position along that
    // edge from the centre; y grows downward. With half sizes 100 and 50 and offsets -50 and 40,
    // direction 0 gives (-50, 90) and direction 4 gives (-50, -90). The sums are done in 64 bits,
    // so saturate sees the true value.
    switch (direction) {
    case 0:
    case 1:
        return {saturate(tailX), saturate(halfH + tailY)};
    case 2:
    case 3:
        return {saturate(halfW + tailX), saturate(tailY)};
    case 4:
    case 5:
        return {saturate(tailX), saturate(-static_cast<int64_t>(halfH) - tailY)};
    default:
        return {saturate(-static_cast<int64_t>(halfW) - tailX), saturate(tailY)};
    }
}

// The offsets that put the tip of a direction (0 to 7) at a local point.
void offsetsFor(int32_t direction, int32_t halfW, int32_t halfH, int64_t x, int64_t y,
                int32_t& tailX, int32_t& tailY) {
    // Solves the sums of tipOf for the offsets, so the two switches must stay in step. With half
    // sizes 100 and 50, the point (80, 60) becomes 80 and 10 on the bottom edge, but -20 and 60 on
    // the right edge.
    switch (direction) {
    case 0:
    case 1:
        tailX = saturate(x);
        tailY = saturate(y - halfH);
        break;
    case 2:
    case 3:
        tailX = saturate(x - halfW);
        tailY = saturate(y);
        break;
    case 4:
    case 5:
        tailX = saturate(x);
        tailY = saturate(-static_cast<int64_t>(halfH) - y);
        break;
    default:
        tailX = saturate(-x - halfW);
        tailY = saturate(y);
        break;
    }
}

} // namespace

void PRIM_BALLOON::InitNew(const IntRect& rect, std::u16string_view value) {
    prim.InitWithRect(rect);
    balloonType = BALLOON_RECTANGLE;
    tailDirection = 0;
    SetText(value);
    transform.Reset();
    lineWidth = kDefaultLineWidth;
    // rect is in centre form, so right holds the width. A balloon of 200 by 100 gets tailX -50,
    // which puts the tip at (-50, 90): a quarter of the width left of the centre and 40 below the
    // bottom edge.
    tailX = -(rect.right / 4);
    tailY = 40;
    fontSize = kDefaultFontSize;
    SetFontFace(kDefaultFace);
    textColour = 0;
    italic = bold = underline = strikeout = 0;
    align = 1;
    fillColour = kDefaultFill;
    lineColour = kDefaultLine;
}

bool PRIM_BALLOON::GetTailPoint(IntPoint& out) const {
    if (!validDirection(tailDirection)) {
        return false;
    }
    out = tipOf(tailDirection, prim.width / 2, prim.height / 2, tailX, tailY);
    return true;
}

int PRIM_BALLOON::GetOutline(float zoom, IntPoint* points, IntPoint& tip) const {
    // The alias is mapped in a local copy only, so a balloon read with type 5 is also written back
    // with type 5.
    const int32_t type = balloonType == BALLOON_RECTANGLE_ALIAS ? BALLOON_RECTANGLE : balloonType;
    if (type < BALLOON_RECTANGLE || type > BALLOON_FLOWER) {
        return 0;
    }
    // A direction without a table of its own (only damaged files hold one)
    // takes the first direction's.
    const int32_t direction = validDirection(tailDirection) ? tailDirection : 0;
    OutlineTablePoint table[kMaxOutline];
    OutlineTablePoint centre;
    int tipIndex = -1;
    const int n = BalloonOutlineTable(type, direction, table, tipIndex, centre);

    // Table coordinates run from 0 to 128 across the box. At zoom 1 a width of 200 gives left =
    // -100, and a table x of 48 lands at -100 + 200 * 48 / 128 = -25.
    const float left = zoom * static_cast<float>(-(prim.width / 2));
    const float top = zoom * static_cast<float>(-(prim.height / 2));
    const float width = zoom * static_cast<float>(prim.width);
    const float height = zoom * static_cast<float>(prim.height);
    const auto convert = [&](OutlineTablePoint p) {
        return IntPoint{RoundHalfAway(left + width * static_cast<float>(p.x) * (1.0f / 128)),
                        RoundHalfAway(top + height * static_cast<float>(p.y) * (1.0f / 128))};
    };
    const IntPoint local = tipOf(direction, prim.width / 2, prim.height / 2, tailX, tailY);
    tip = {RoundHalfAway(static_cast<double>(local.x) * zoom),
           RoundHalfAway(static_cast<double>(local.y) * zoom)};
    for (int i = 0; i < n; ++i) {
        // The table entry at tipIndex is only a placeholder; the tip computed from the offsets
        // replaces it.
        points[i] = i == tipIndex ? tip : convert(table[i]);
    }
    // The ellipse fills the whole array: 60 points, the closing point at index 60 and the centre
    // at 61.
    points[n] = points[0];
    points[n + 1] = convert(centre);
    return n;
}

void PRIM_BALLOON::CopyForPaste(const PRIM_BALLOON& source, PRIM_BALLOON& target,
                                PasteAttachments& attachments) {
    // Every field of the balloon is carried over; the header by its rule.
    target = source;
    // Has to follow the assignment above, which would otherwise overwrite the header prepared
    // here.
    PRIM::CopyForPaste(source.prim, target.prim, true, attachments);
    CopyTransform(source.transform, target.transform);
}

namespace {

// The outline at zoom 1 placed on the page at zoom: outline, closing
// point, centre, then the tip; the count of outline points.
int placedOutline(const PRIM_BALLOON& balloon, float zoom,
                  FloatPoint (&placed)[PRIM_BALLOON::kOutlineEntries + 1]) {
    IntPoint points[PRIM_BALLOON::kOutlineEntries];
    IntPoint tip;
    // Zoom 1, because PlacePoints below applies the zoom; passing it here as well would scale the
    // outline twice.
    const int n = balloon.GetOutline(1.0f, points, tip);
    const int count = n > 0 ? n + 2 : 0;
    for (int i = 0; i < count; ++i) {
        placed[i] = {static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
    }
    // The tip goes in behind the centre, at index n + 2, so it is placed together with the
    // outline. HitTest reads it from there.
    placed[count] = {static_cast<float>(tip.x), static_cast<float>(tip.y)};
    PlacePoints(balloon.prim, balloon.transform, zoom, placed, count + 1);
    return n;
}

} // namespace

PRIM_HIT PRIM_BALLOON::HitTest(FloatPoint point, float zoom, bool cornerOnly, bool multiple) const {
    FloatPoint placed[kOutlineEntries + 1];
    const int n = placedOutline(*this, zoom, placed);
    const FloatPoint tip = placed[n > 0 ? n + 2 : 0];
    // Handles and the tail's tip are tried before the body because they can lie over it. Other
    // results of the handle test are dropped, so the outline and not the box decides whether the
    // body is hit.
    if (!multiple && prim.selected && prim.inUse) {
        const PRIM_HIT hit = prim.HitTestHandles(point, zoom, transform, cornerOnly, false);
        if (hit == HIT_CORNER || (hit >= HIT_TOP && hit <= HIT_BOTTOM_RIGHT)) {
            return hit;
        }
        // The tolerance is 3 zoomed pixels on each axis, so the grip is equally large on screen at
        // any zoom.
        if (!cornerOnly && std::fabs(point.x - tip.x) <= 3 && std::fabs(point.y - tip.y) <= 3) {
            return HIT_TAIL;
        }
    }
    if (n == 0) {
        return HIT_NONE;
    }
    OutlineTriangle triangles[kMaxBalloonTriangles];
    const int32_t type = balloonType == BALLOON_RECTANGLE_ALIAS ? BALLOON_RECTANGLE : balloonType;
    const int count =
        BalloonTriangles(type, validDirection(tailDirection) ? tailDirection : 0, triangles);
    // Index n names the centre, which follows the closing point.
    const auto at = [&](int index) { return placed[index == n ? n + 1 : index]; };
    // The first triangle that holds the point settles the result, so their order and overlaps do
    // not matter. The tail's triangle is among them, and a hit there counts as the body.
    for (int i = 0; i < count; ++i) {
        const OutlineTriangle& t = triangles[i];
        const FloatPoint triangle[3] = {at(t.a), at(t.b), at(t.c)};
        if (PointInConvex(triangle, 3, point)) {
            return HIT_BODY;
        }
    }
    return HIT_NONE;
}

bool PRIM_BALLOON::OverlapsRect(const IntRect& rect, float zoom) const {
    FloatPoint placed[kOutlineEntries + 1];
    const int n = placedOutline(*this, zoom, placed);
    if (n == 0) {
        return false; // no outline: nothing that could lie in the rectangle
    }
    // An outline wholly inside the rectangle need not cross its sides, so it is tested separately
    // from the edges. The tip is one of the n points, so a tail sticking out makes this false.
    bool all = true;
    for (int i = 0; i < n && all; ++i) {
        all = PointInRect(rect, placed[i]);
    }
    return all || EdgesCrossRect(placed, n, rect);
}

void PRIM_BALLOON::ApplyTracker(const IntRect& rect, int32_t hit, const IntPoint* tip) {
    // The new size must be set first, since the offsets are measured from the new half width and
    // height. When no tip is passed the offsets stay, and the tip moves along with its edge.
    prim.ApplyTrackerRect(rect, hit);
    if (hit == HIT_TAIL && tip && validDirection(tailDirection)) {
        offsetsFor(tailDirection, prim.width / 2, prim.height / 2, tip->x, tip->y, tailX, tailY);
    }
    UpdateTailDirection();
}

void PRIM_BALLOON::UpdateTailDirection() {
    // The value 8 is left as it is; any other value leaves this method as a direction from 0 to 7.
    if (tailDirection == kTailDirections) {
        return;
    }
    int64_t tipX = 0;
    int64_t tipY = 0;
    IntPoint local;
    if (GetTailPoint(local)) {
        tipX = static_cast<int64_t>(prim.cx) + local.x;
        tipY = static_cast<int64_t>(prim.cy) + local.y;
    }
    const auto cx = static_cast<float>(prim.cx);
    const auto cy = static_cast<float>(prim.cy);
    // A balloon without width has no aspect ratio to scale by.
    const float ratio =
        prim.width != 0 ? static_cast<float>(prim.height) / static_cast<float>(prim.width) : 1.0f;
    // Scaling x by height / width turns the box's diagonals into 45 degree lines, so comparing two
    // distances picks the side. At 200 by 100, a tip 80 right of and 60 below the centre scales to
    // 40, which is not above 60: the bottom edge, direction 1. Unscaled, 80 against 60 would pick
    // the right edge.
    const float sx = cx + (static_cast<float>(tipX) - cx) * ratio;
    const bool below = static_cast<float>(tipY) >= cy;
    const bool steep = std::fabs(sx - cx) <= std::fabs(static_cast<float>(tipY) - cy);
    int32_t direction = 0;
    if (sx < cx) {
        direction = below ? (steep ? 0 : 7) : (steep ? 5 : 6);
    } else {
        direction = below ? (steep ? 1 : 2) : (steep ? 4 : 3);
    }
    tailDirection = direction;
    // Expresses the same point in the new direction, so the tip stays put on the page. The tip in
    // the example ends with offsets 80 and 10.
    offsetsFor(direction, prim.width / 2, prim.height / 2, tipX - prim.cx, tipY - prim.cy, tailX,
               tailY);
}

void PRIM_BALLOON::Rotate(const FloatPoint* pivot, float degrees) {
    // The tail's offsets need no update, as they are local and apply before the transform.
    RotatePrim(prim, transform, degrees, pivot);
}

void PRIM_BALLOON::GatherSelectionInfo(BalloonSelection& info) const {
    MergeCardAttributes(*this, info);
    info.align.Merge(align);
    info.balloonType.Merge(balloonType);
}

void PRIM_BALLOON::ApplySelectionInfo(const BalloonSelection& info) {
    ApplyCardAttributes(info, *this);
    info.align.ApplyTo(align);
    // Accepts the five types with their own outline; the alias 5 and values out of range leave the
    // type unchanged.
    if (info.balloonType.state == 1 && info.balloonType.value >= BALLOON_RECTANGLE &&
        info.balloonType.value <= BALLOON_FLOWER) {
        balloonType = info.balloonType.value;
        UpdateTailDirection();
    }
}

bool PRIM_BALLOON::Write(XFILE& stream) const {
    // A call returns true on failure, which ends the chain and becomes the result. The order of
    // the calls is the record's layout, so Read has to match it field by field.
    return stream.PutTag(kTag) || prim.Write(stream) || stream.PutMatrix(transform) ||
           stream.PutInt(balloonType) || stream.PutInt(tailDirection) ||
           PutCardRun(stream, *this) || stream.PutInt(align) || stream.PutInt(lineWidth) ||
           stream.PutInt(tailX) || stream.PutInt(tailY) || stream.PutTag(XFILE_END_MARK);
}

bool PRIM_BALLOON::Read(XFILE& stream) {
    prim.Init();
    transform.Reset();
    // A failure part way leaves the fields read so far in the balloon, so after true its contents
    // are a mix of old and new.
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        stream.GetInt(balloonType) || stream.GetInt(tailDirection) || GetCardRun(stream, *this) ||
        stream.GetInt(align) || stream.GetInt(lineWidth) || stream.GetInt(tailX) ||
        stream.GetInt(tailY) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    // Width and offsets are brought into range here, but type and direction keep the file's values
    // and are checked where they are used.
    lineWidth = HoldLineWidth(lineWidth, kDefaultLineWidth);
    tailX = HoldOffset(tailX);
    tailY = HoldOffset(tailY);
    return false;
}

} // namespace folvane
