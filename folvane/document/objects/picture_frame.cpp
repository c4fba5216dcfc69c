/*
 * Builds the brush masks and does the picture frame's work: freehand drawing, pasting, resizing
 * and its record in the stream. A drawing call enters at ApplyDrawTool, which picks a mask and
 * passes strokes to stampSegment; an arrow is three such strokes laid out by stampArrow. Before
 * pixels are touched, matchFrame brings the picture to the frame's size, with the caller's scratch
 * picture lent to the resampling, and WindowToPicture turns the mouse point into a pixel position.
 * Write and Read return true on failure and must keep the same field order.
 */
#include "folvane/document/objects/picture_frame.h"

#include "folvane/document/objects/stored_ranges.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace folvane {

namespace {

// A run of set cells in one row of a mask: row, first and last column.
struct MaskRun {
    // Both column ends are included: {9, 11, 13} sets columns 11, 12 and 13 of row 9.
    int row, first, last;
};

BrushMask maskOf(std::initializer_list<MaskRun> runs) {
    BrushMask mask{};
    for (const MaskRun& run : runs) {
        for (int c = run.first; c <= run.last; ++c) {
            mask[static_cast<std::size_t>(run.row)][static_cast<std::size_t>(c)] = 127;
        }
    }
    return mask;
}

// The masks are built on the first call and shared afterwards, so a reference from BrushMaskAt
// stays valid until the program ends.
const std::array<BrushMask, kBrushMasks>& brushMasks() {
    static const std::array<BrushMask, kBrushMasks> masks = [] {
        std::array<BrushMask, kBrushMasks> m{};
        m[0] = maskOf(
            {{9, 11, 13}, {10, 10, 13}, {11, 10, 14}, {12, 10, 14}, {13, 10, 13}, {14, 11, 12}});
        m[1] = maskOf({{7, 10, 13},
                       {8, 9, 14},
                       {9, 8, 15},
                       {10, 8, 16},
                       {11, 7, 16},
                       {12, 8, 15},
                       {13, 8, 15},
                       {14, 9, 15},
                       {15, 9, 14},
                       {16, 11, 13}});
        m[2] = maskOf({{4, 8, 15},
                       {5, 6, 16},
                       {6, 6, 18},
                       {7, 5, 18},
                       {8, 4, 19},
                       {9, 4, 19},
                       {10, 4, 19},
                       {11, 4, 19},
                       {12, 4, 19},
                       {13, 4, 19},
                       {14, 4, 19},
                       {15, 4, 18},
                       {16, 5, 18},
                       {17, 6, 17},
                       {18, 7, 17},
                       {19, 9, 15}});
        m[3] = maskOf({{1, 8, 16},  {2, 5, 17},  {3, 4, 19},  {4, 3, 20},  {5, 2, 21},  {6, 2, 21},
                       {7, 1, 22},  {8, 1, 22},  {9, 1, 22},  {10, 1, 22}, {11, 1, 22}, {12, 1, 22},
                       {13, 1, 22}, {14, 1, 22}, {15, 1, 22}, {16, 2, 22}, {17, 2, 21}, {18, 3, 20},
                       {19, 4, 20}, {20, 5, 18}, {21, 6, 18}, {22, 9, 15}});
        for (auto& row : m[kEraserMask]) {
            row.fill(127);
        }
        return m;
    }();
    return masks;
}

constexpr uint32_t kWhite = 0xFFFFFF;

} // namespace

// An index outside the table takes the nearest mask: -1 gives pen 0, and 9 gives the eraser.
const BrushMask& BrushMaskAt(int index) {
    return brushMasks()[static_cast<std::size_t>(std::clamp(index, 0, kBrushMasks - 1))];
}

void PRIM_DRAW::TakeBitmap(CanvasBitmapPool* pool) {
    picture.TakeBitmap(pool);
    picture.FillWhite(8, 8);
}

void PRIM_DRAW::Init(const IntRect& rect, int32_t pictureWidth, int32_t pictureHeight) {
    prim.InitWithRect(rect);
    transform.Reset();
    // The picture's size is held independently of the frame's: a request for 2000 x 4 pixels gives
    // 1280 x 8, whatever rect says.
    picture.FillWhite(std::clamp(pictureWidth, 8, PRIM_PICTURE::kMaxWidth),
                      std::clamp(pictureHeight, 8, PRIM_PICTURE::kMaxHeight));
    borderOn = 1;
    borderColour = 0;
    borderWidth = kDefaultBorderWidth;
}

void PRIM_DRAW::CopyForPaste(const PRIM_DRAW& source, PRIM_DRAW& target,
                             PasteAttachments& attachments) {
    PRIM::CopyForPaste(source.prim, target.prim, true, attachments);
    CopyTransform(source.transform, target.transform);
    target.borderOn = source.borderOn;
    target.borderColour = source.borderColour;
    target.borderWidth = source.borderWidth;
    target.penWidth = source.penWidth;
    target.penColour = source.penColour;
    PRIM_PICTURE::Copy(target.picture, source.picture);
}

void PRIM_DRAW::ApplyTracker(int32_t hit, const IntRect& rect) {
    // The header's rule (locks, empty sizes), then the frame's own limit.
    PRIM moved = prim;
    // Trying the change on a copy means a refusal leaves centre and size untouched together;
    // exactly 1280 x 1024 is still accepted.
    moved.ApplyTrackerRect(rect, hit);
    if (moved.width <= PRIM_PICTURE::kMaxWidth && moved.height <= PRIM_PICTURE::kMaxHeight) {
        prim = moved;
    }
}

void PRIM_DRAW::GatherSelectionInfo(FrameSelection& info) const {
    info.borderColour.Merge(borderColour);
    info.borderOn.Merge(borderOn);
    info.borderWidth.Merge(borderWidth);
}

// Undoes the page margin, the zoom and the frame's transform about its centre, then scales from
// frame to picture units. With zoom 2, a 200 x 100 frame centred at (100, 100), no transform and a
// 400 x 200 picture, window point (220, 220) becomes page point (100, 100), then (100, 50) from
// the frame's corner, then pixel (200, 100). The zoom is a divisor and must not be 0.
FloatPoint PRIM_DRAW::WindowToPicture(IntPoint point, float zoom) const {
    const auto cx = static_cast<float>(prim.cx);
    const auto cy = static_cast<float>(prim.cy);
    FloatPoint p{(static_cast<float>(point.x) - 20) / zoom - cx,
                 (static_cast<float>(point.y) - 20) / zoom - cy};
    if (transform.isSet) {
        PrimTransform::InverseTransformPoints(transform, &p, 1);
    }
    p = {p.x + cx, p.y + cy};
    const FloatPoint local{p.x - (cx - static_cast<float>(prim.width / 2)),
                           p.y - (cy - static_cast<float>(prim.height / 2))};
    // An empty frame has no scale; returning the unscaled offset avoids a division by zero.
    if (prim.width <= 0 || prim.height <= 0) {
        return local;
    }
    return {static_cast<float>(picture.width) * local.x / static_cast<float>(prim.width),
            static_cast<float>(picture.height) * local.y / static_cast<float>(prim.height)};
}

// With the picture at the frame's size, one pixel is one page unit, so a brush mask is not
// stretched when the frame is shown. Resample does nothing once the sizes agree, which is why this
// can be called before each stamp.
void PRIM_DRAW::matchFrame(PRIM_PICTURE& scratch) {
    picture.Resample(scratch, {prim.cx, prim.cy, prim.width, prim.height});
}

// Stamps the mask along a line in window coordinates, advancing one window pixel per sample on the
// longer axis. From (10, 10) to (14, 12), n is 4 and the step (1, 0.5), giving five stamps. Equal
// points give n 0 and a single stamp. The loop limit ends a longer segment after 1280 samples.
void PRIM_DRAW::stampSegment(PRIM_PICTURE& scratch, float zoom, IntPoint a, IntPoint b,
                             const BrushMask& mask, uint32_t colour) {
    const FloatPoint from{static_cast<float>(a.x) + 0.5f, static_cast<float>(a.y) + 0.5f};
    const FloatPoint to{static_cast<float>(b.x) + 0.5f, static_cast<float>(b.y) + 0.5f};
    const float n = std::max(std::fabs(from.x - to.x), std::fabs(from.y - to.y));
    const FloatPoint step =
        n > 0 ? FloatPoint{(to.x - from.x) / n, (to.y - from.y) / n} : FloatPoint{0, 0};
    for (int k = 0; k < PRIM_PICTURE::kMaxWidth; ++k) {
        const FloatPoint sample{from.x + static_cast<float>(k) * step.x,
                                from.y + static_cast<float>(k) * step.y};
        const IntPoint at{RoundHalfAway(sample.x), RoundHalfAway(sample.y)};
        // Samples off the edit window's 1280 x 1024 are skipped.
        if (at.x >= 0 && at.x < PRIM_PICTURE::kMaxWidth && at.y >= 0 &&
            at.y < PRIM_PICTURE::kMaxHeight) {
            // Inside the window test, so a segment wholly outside the window does not resample the
            // picture either.
            matchFrame(scratch);
            picture.StampMask(colour, WindowToPicture(at, zoom), mask);
        }
        // Tested after stamping, so that the end point gets its stamp too.
        if (std::fabs(sample.x - to.x) <= 0.5f && std::fabs(sample.y - to.y) <= 0.5f) {
            break;
        }
    }
}

// Draws the shaft and two wings from the tip. With pen 0, start (20, 50) and tip (100, 50), the
// head is 16 long and 12 to each side: its base is (84, 50) and the wings end at (84, 38) and (84,
// 62). The measures are window pixels, so the zoom changes the head's size on the page.
void PRIM_DRAW::stampArrow(PRIM_PICTURE& scratch, float zoom, IntPoint tip, IntPoint start) {
    float dx = static_cast<float>(tip.x) - static_cast<float>(start.x);
    const float dy = static_cast<float>(tip.y) - static_cast<float>(start.y);
    // Keeps length above 0 when tip and start coincide; such a click draws a head pointing right.
    if (std::fabs(dx) < 0.1f) {
        dx = 0.1f;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    const FloatPoint u{dx / length, dy / length};
    const int32_t pen = std::clamp(penWidth, 0, 3);
    const auto headLength = static_cast<float>(16 * (pen + 1));
    const auto halfWidth = static_cast<float>(12 * (pen + 1));
    const FloatPoint base{static_cast<float>(tip.x) - headLength * u.x,
                          static_cast<float>(tip.y) - headLength * u.y};
    const IntPoint wing1{RoundHalfAway(base.x + halfWidth * u.y),
                         RoundHalfAway(base.y - halfWidth * u.x)};
    const IntPoint wing2{RoundHalfAway(base.x - halfWidth * u.y),
                         RoundHalfAway(base.y + halfWidth * u.x)};
    const BrushMask& mask = BrushMaskAt(pen);
    stampSegment(scratch, zoom, start, tip, mask, penColour);
    stampSegment(scratch, zoom, tip, wing1, mask, penColour);
    stampSegment(scratch, zoom, tip, wing2, mask, penColour);
}

int32_t PRIM_DRAW::ApplyDrawTool(PRIM_PICTURE& scratch, int32_t tool, IntPoint current, float zoom,
                                 IntPoint previous, IntPoint start, int32_t phase) {
    if (prim.lock == LOCK_FULL) {
        return 0; // a move lock does not stop drawing
    }
    const bool released = phase == DRAW_PHASE_RELEASE;
    const BrushMask& pen = BrushMaskAt(std::clamp(penWidth, 0, 3));
    switch (tool) {
    case DRAW_TOOL_PENCIL:
        stampSegment(scratch, zoom, current, previous, pen, penColour);
        break;
    case DRAW_TOOL_LINE:
        // Earlier phases leave the picture alone, since a line stamped during the drag could not
        // be taken back here when the end point moves.
        if (released) {
            stampSegment(scratch, zoom, current, start, pen, penColour);
        }
        break;
    case DRAW_TOOL_ARROW:
        if (released) {
            stampArrow(scratch, zoom, current, start);
        }
        break;
    case DRAW_TOOL_FILL:
        matchFrame(scratch);
        picture.FloodFill(WindowToPicture(current, zoom), penColour);
        break;
    case DRAW_TOOL_ERASER:
        stampSegment(scratch, zoom, current, previous, BrushMaskAt(kEraserMask), kWhite);
        break;
    case DRAW_TOOL_DROPPER:
        // Resampled first, so the colour is read from the picture at the frame's size, as the
        // other tools see it.
        matchFrame(scratch);
        return static_cast<int32_t>(picture.GetPixel(WindowToPicture(current, zoom)));
    default:
        return 0;
    }
    return tool == DRAW_TOOL_ERASER ? static_cast<int32_t>(kWhite) : 0;
}

bool PRIM_DRAW::Write(XFILE& stream) const {
    // The chain stops at the first failure. An unused prim shortens its own part to one byte, but
    // the fields after it are still written, and Read expects them.
    return stream.PutTag(kTag) || prim.Write(stream) || stream.PutMatrix(transform) ||
           stream.PutByte(borderOn ? 1 : 0) || stream.PutInt(static_cast<int32_t>(borderColour)) ||
           stream.PutInt(borderWidth) || picture.Write(stream) || stream.PutTag(XFILE_END_MARK);
}

bool PRIM_DRAW::Read(XFILE& stream) {
    prim.Init();
    transform.Reset();
    picture.FillWhite(8, 8);
    bool border = false;
    int32_t colour = 0;
    // Border flag and colour arrive in locals and reach the frame after the end mark has been
    // accepted; the other fields are read in place, so a failed read can leave them partly filled.
    if (stream.ExpectString(kTag) || prim.Read(stream) || stream.GetMatrix(transform) ||
        stream.GetBool(border) || stream.GetInt(colour) || stream.GetInt(borderWidth) ||
        picture.Read(stream) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    borderOn = border ? 1 : 0;
    borderColour = static_cast<uint32_t>(colour);
    borderWidth = HoldLineWidth(borderWidth, kDefaultBorderWidth);
    return false;
}

} // namespace folvane
