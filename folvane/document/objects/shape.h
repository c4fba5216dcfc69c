#pragma once
// Shape ("ずけい"): a line, an arrow or a closed figure with an outline pen
// and a fill. Lines, arrows, triangles and free quadrilaterals are given by
// points relative to the centre; the other figures by the box.

#include "folvane/document/objects/slot_record.h"
#include "folvane/document/objects/stated_value.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace folvane {

enum SHAPE_TYPE : int32_t {
    SHAPE_BOX = 0, // drawn as a rectangle
    SHAPE_LINE = 1,
    SHAPE_ARROW = 2,
    SHAPE_DOUBLE_ARROW = 3,
    SHAPE_RECTANGLE = 4,
    SHAPE_ELLIPSE = 5,
    SHAPE_ROUND_RECTANGLE = 6,
    SHAPE_TRIANGLE = 7,
    SHAPE_QUADRILATERAL = 8,
    SHAPE_BIG_ARROW = 9,
    SHAPE_BIG_DOUBLE_ARROW = 10,
    SHAPE_ISOSCELES = 11,
    SHAPE_RIGHT_TRIANGLE = 12,
};
inline constexpr int32_t kShapeTypes = 13;

// The handles on a shape's points: point j gives HIT_POINT0 + j.
inline constexpr int32_t HIT_POINT0 = 12;

// The shape's share of the selection's summary.
struct ShapeSelection {
    StatedValue<int32_t> shapeType;
    StatedValue<uint32_t> lineColour, fillColour;
    StatedValue<uint8_t> lineOn, fillOn;
    StatedValue<int32_t> lineWidth, param1, param2, param3, param4;
};

struct PRIM_SHAPE;

// The outline geometry that the drawing and the hit tests of shapes share.
// Samples of each quarter ellipse of a rounded rectangle, drawn and hit.
inline constexpr int kShapeCornerSamples = 8;
// The most points of an outline.
inline constexpr int kMaxShapeOutline = 48;

// The outline of a closed figure in local coordinates at zoom (a figure of
// points: the points; box figures from the box); the number of points.
int ShapeOutline(const PRIM_SHAPE& shape, float zoom, int cornerSamples, FloatPoint* out);

struct PRIM_SHAPE {
    static constexpr PRIM_KIND kKind = PRIM_KIND::Shape;
    static constexpr std::string_view kTag = "e_shape";
    static constexpr int32_t kDefaultLineWidth = 1;

    PRIM prim;
    int32_t shapeType = SHAPE_BOX;
    PrimTransform transform;
    // P0 to P3 relative to the centre, in page pixels: lines and arrows use
    // P0 and P2, triangles P0 to P2, free quadrilaterals all four.
    std::array<IntPoint, 4> points{};
    uint32_t lineColour = 0;
    uint32_t fillColour = 0;
    uint8_t lineOn = 0;
    uint8_t fillOn = 0;
    int32_t lineWidth = 0;
    // Arrows: head length and half-width in page pixels; rounded
    // rectangle: corner radii across and down; big arrows: head length in
    // percent of the width and shaft thickness in percent of the height.
    int32_t param1 = 0;
    int32_t param2 = 0;
    // Kept, stored and copied; nothing draws with them.
    int32_t param3 = 0;
    int32_t param4 = 0;

    // An emptied slot: a box without points, colours, flags or sizes.
    void ResetFields();
    // A new shape of a type in rect (centre x, centre y, width, height).
    void Create(const IntRect& rect, int32_t type);
    // The type with its default sizes, then the centre follows the points.
    void SetType(int32_t type);
    // Moves the centre to the middle of the points that the type uses.
    void RecalcCentre();
    // Whether a finished drag goes to ApplyTracker with the points (lines,
    // arrows, triangles, free quadrilaterals).
    static bool TracksPoints(int32_t type);

    static void CopyFrom(bool keepGroups, PRIM_SHAPE& target, const PRIM_SHAPE& source,
                         PasteAttachments& attachments);
    // point in zoomed page pixels.
    PRIM_HIT HitTest(FloatPoint point, float zoom, bool cornerOnly, bool multiple) const;
    // Whether the shape touches rect (left, top, width, height) at zoom.
    bool MeetsRect(const IntRect& rect, float zoom) const;
    // A finished drag: geometry (centre form) and the dragged points, both
    // relative as the shape keeps them; hit the handle it started on.
    void ApplyTracker(const IntRect& geometry, const IntPoint* dragged, int32_t hit);
    void Rotate(const FloatPoint* pivot, float degrees);

    void GatherSelectionInfo(ShapeSelection& info) const;
    void ApplySelectionInfo(const ShapeSelection& info);

    // The record "e_shape", tag to end mark.
    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);
};

template <> struct SlotRecord<PRIM_SHAPE> : SlotRecordDefaults<PRIM_SHAPE> {
    static constexpr bool kBuilt = true;
    static bool Write(XFILE& stream, const PRIM_SHAPE& shape) { return shape.Write(stream); }
    static bool Read(XFILE& stream, PRIM_SHAPE& shape) { return shape.Read(stream); }
    static void CopyForPaste(const PRIM_SHAPE& source, PRIM_SHAPE& target,
                             PasteAttachments& attachments) {
        PRIM_SHAPE::CopyFrom(true, target, source, attachments);
    }
    static PRIM_HIT HitCode(const PRIM_SHAPE& shape, FloatPoint point, float zoom, bool cornerOnly,
                            bool multiple) {
        return shape.HitTest(point, zoom, cornerOnly, multiple);
    }
    static bool HitTest(const PRIM_SHAPE& shape, FloatPoint point, float zoom) {
        return shape.HitTest(point, zoom, false, false) != HIT_NONE;
    }
    static bool Overlaps(const PRIM_SHAPE& shape, const IntRect& rect, float zoom) {
        return shape.MeetsRect(rect, zoom);
    }
    // Figures of points take the shape's own operation; the box figures the
    // common one; a type outside the table none.
    static void ApplyTracker(PRIM_SHAPE& shape, const IntRect& rect, int32_t hit) {
        if (PRIM_SHAPE::TracksPoints(shape.shapeType)) {
            shape.ApplyTracker(rect, nullptr, hit);
        } else if (shape.shapeType >= SHAPE_RECTANGLE && shape.shapeType < kShapeTypes) {
            shape.prim.ApplyTrackerRect(rect, hit);
        }
    }
};

} // namespace folvane
