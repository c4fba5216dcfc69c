// The selection's drag: the list of dragged objects and what a finished
// move, resize or rotation writes into them.

#include "folvane/document/page/tracker.h"

#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_arrangement.h"
#include "folvane/document/page/page_data.h"

#include <cmath>
#include <type_traits>

namespace folvane {

namespace {

// Page units to surface pixels; the product is taken in double, so a large coordinate keeps its
// low digits until it is rounded.
int32_t scaled(int32_t v, float zoom) {
    return RoundHalfAway(static_cast<double>(v) * zoom);
}

// Single precision, half away from zero; out of the 32-bit range the
// processor's "indefinite" value.
int32_t toPageUnits(float v) {
    const float r = std::round(v);
    // Written as a negated range test so that NaN, which fails both comparisons, also lands here;
    // casting such a value to int32_t would be undefined. The upper bound is exclusive because
    // 2147483648 is one past the largest int32_t.
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(r);
}

IntPoint toPage(FloatPoint p, float zoom) {
    return {toPageUnits(p.x / zoom), toPageUnits(p.y / zoom)};
}

// Only these two lock values hold back the rotation in ApplyTrackerMatrices.
bool isLocked(const PRIM& prim) {
    return prim.lock == LOCK_MOVE || prim.lock == LOCK_FULL;
}

} // namespace

// Works on the unrotated box, with the halves truncated. For HIT_RIGHT, centre x 100 and width 40
// give the left side, x = 80; dragged to centre 110 and width 60 it is still 80. The default
// branch gives the top-left corner for any hit not listed.
void GetTrackerHandlePoint(int32_t hit, const TrackerItem& item, IntPoint points[2]) {
    const auto anchor = [hit](int32_t cx, int32_t cy, int32_t w, int32_t h) {
        const int32_t hw = w / 2;
        const int32_t hh = h / 2;
        switch (hit) {
        case HIT_TOP:
            return IntPoint{cx, cy + hh};
        case HIT_BOTTOM:
            return IntPoint{cx, cy - hh};
        case HIT_RIGHT:
            return IntPoint{cx - hw, cy};
        case HIT_LEFT:
            return IntPoint{cx + hw, cy};
        case HIT_TOP_LEFT:
            return IntPoint{cx + hw, cy + hh};
        case HIT_TOP_RIGHT:
            return IntPoint{cx - hw, cy + hh};
        case HIT_BOTTOM_LEFT:
            return IntPoint{cx + hw, cy - hh};
        default:
            return IntPoint{cx - hw, cy - hh};
        }
    };
    points[0] = anchor(item.startCx, item.startCy, item.startWidth, item.startHeight);
    points[1] = anchor(item.cx, item.cy, item.width, item.height);
}

FloatPoint TrackerResizeOffset(const TrackerItem& item, int32_t hit) {
    // An unchanged size means a move, which must get no correction: with the centre dragged from
    // 100 to 130, the anchors differ by 30 and the offset of -30 would undo the drag.
    if (item.startWidth == item.width && item.startHeight == item.height) {
        return {0, 0};
    }
    IntPoint anchors[2];
    GetTrackerHandlePoint(hit, item, anchors);
    // The entry's transform, then the drag's rotation after it.
    PrimTransform turn = item.transform;
    // An unset transform is reset first, so that the drag's angle is not added to whatever
    // coefficients it holds. The work is done on a copy; the entry keeps its transform.
    if (!turn.isSet) {
        turn.Reset();
    }
    PrimTransform::Rotate(turn, item.angle);
    const auto mapped = [&turn](IntPoint p) {
        return turn.Map({static_cast<float>(p.x), static_cast<float>(p.y)});
    };
    const FloatPoint start = mapped(anchors[0]);
    const FloatPoint dragged = mapped(anchors[1]);
    return {start.x - dragged.x, start.y - dragged.y};
}

// The offset is in surface pixels, so it is added before the division by zoom, and the centre and
// all four points get the same one. Width and height are only divided: 301 pixels at zoom 2 are
// 150.5, rounded to 151.
TrackerResult TrackerGeometry(const TrackerItem& item, float zoom, int32_t hit) {
    const FloatPoint offset = TrackerResizeOffset(item, hit);
    const auto shifted = [&](int32_t x, int32_t y) {
        return toPage({static_cast<float>(x) + offset.x, static_cast<float>(y) + offset.y}, zoom);
    };
    TrackerResult result;
    const IntPoint centre = shifted(item.cx, item.cy);
    result.geometry = {centre.x, centre.y, toPageUnits(static_cast<float>(item.width) / zoom),
                       toPageUnits(static_cast<float>(item.height) / zoom)};
    for (int i = 0; i < 4; ++i) {
        result.points[i] = shifted(item.points[i].x, item.points[i].y);
    }
    return result;
}

// The caller provides room for one entry per selected object plus the end entry. The start
// geometry that TrackerResizeOffset compares with is not filled here.
void PageArrangement::BuildTrackerItems(TrackerItem* items, float zoom) const {
    int n = 0;
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND kind, int32_t index) {
        using Kind = std::remove_cvref_t<decltype(slot)>;
        const PRIM& p = slot.prim;
        if (!p.selected) {
            return;
        }
        TrackerItem item;
        item.valid = 1;
        item.cx = scaled(p.cx, zoom);
        item.cy = scaled(p.cy, zoom);
        // At least one pixel: a width of 1 at zoom 0.25 would otherwise round to 0.
        item.width = std::max(scaled(p.width, zoom), 1);
        item.height = std::max(scaled(p.height, zoom), 1);
        item.kind = kind;
        item.slot = index;
        CopyTransform(TransformOf(slot), item.transform);
        if constexpr (std::is_same_v<Kind, PRIM_BALLOON>) {
            IntPoint tip;
            if (slot.GetTailPoint(tip)) {
                // The tail tip travels in points[1], the element ApplyTrackerItems hands back to
                // the balloon.
                item.points[1] = {scaled(tip.x, zoom), scaled(tip.y, zoom)};
            }
        }
        if constexpr (std::is_same_v<Kind, PRIM_SHAPE>) {
            item.shapeType = slot.shapeType;
            for (std::size_t j = 0; j < 4; ++j) {
                item.points[j] = {scaled(slot.points[j].x, zoom), scaled(slot.points[j].y, zoom)};
            }
        }
        items[n++] = item;
    });
    // The apply loops stop at the first entry whose valid is 0.
    items[n] = TrackerItem{};
}

void PageArrangement::ApplyTrackerItems(const TrackerItem* items, float zoom, int32_t hit) {
    // The bound includes index kPageSlots, the last element of a TrackerList.
    for (int i = 0; i <= kPageSlots && items[i].valid != 0; ++i) {
        const TrackerItem& item = items[i];
        const TrackerResult r = TrackerGeometry(item, zoom, hit);
        VisitObject(page_, {item.kind, HIT_NONE, item.slot}, [&](auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            // The entry names its object by kind and slot number only, so a slot no longer in use
            // is left untouched.
            if (!slot.prim.inUse) {
                return;
            }
            if constexpr (std::is_same_v<Kind, PRIM_BALLOON>) {
                slot.ApplyTracker(r.geometry, hit, &r.points[1]);
            } else if constexpr (std::is_same_v<Kind, PRIM_SHAPE>) {
                if (PRIM_SHAPE::TracksPoints(slot.shapeType)) {
                    slot.ApplyTracker(r.geometry, r.points, hit);
                } else {
                    SlotRecord<Kind>::ApplyTracker(slot, r.geometry, hit);
                }
            } else {
                SlotRecord<Kind>::ApplyTracker(slot, r.geometry, hit);
            }
        });
    }
}

void PageArrangement::ApplyTrackerMatrices(const TrackerItem* items) {
    for (int i = 0; i <= kPageSlots && items[i].valid != 0; ++i) {
        const TrackerItem& item = items[i];
        VisitObject(page_, {item.kind, HIT_NONE, item.slot}, [&](auto& slot) {
            if constexpr (requires { slot.transform; }) {
                if (!slot.prim.inUse) {
                    return;
                }
                // Starting from the entry's transform makes the angle count from there: applying
                // 30 degrees twice gives 30, not 60. A locked object still gets the copy, but no
                // turn.
                CopyTransform(item.transform, slot.transform);
                if (!isLocked(slot.prim)) {
                    PrimTransform::Rotate(slot.transform, item.angle);
                }
            }
        });
    }
}

void PageArrangement::GetObjectTrackerRect(const ObjectRef& ref, IntRect& rect, float zoom) const {
    VisitObject(page_, ref, [&](const auto& slot) {
        const PRIM& p = slot.prim;
        // 64-bit halves keep centre plus or minus half from overflowing near the int32_t limits.
        // Halving comes before scaling and truncates, so a width of 101 gives a rectangle 100 wide
        // at zoom 1.
        const int64_t hw = p.width / 2;
        const int64_t hh = p.height / 2;
        const auto at = [zoom](int64_t v) {
            return RoundHalfAway(static_cast<double>(zoom) * static_cast<double>(v));
        };
        rect = {at(p.cx - hw), at(p.cy - hh), at(p.cx + hw), at(p.cy + hh)};
    });
}

// Goes by the selection at the time of the call, not by a tracker list.
void PageArrangement::RecalcSelectedShapes() {
    for (PRIM_SHAPE& shape : page_.shapes_) {
        if (shape.prim.inUse && shape.prim.selected) {
            shape.RecalcCentre();
        }
    }
}

} // namespace folvane
