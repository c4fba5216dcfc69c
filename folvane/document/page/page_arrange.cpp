// Turning and mirroring the selection, alone or as a whole about its pivot,
// and moving one selected object through the stacking order.

#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"

#include <algorithm>

namespace folvane {

namespace {

// Any other lock value still lets the object be turned and mirrored.
bool isUnlocked(const PRIM& p) {
    return p.lock != LOCK_MOVE && p.lock != LOCK_FULL;
}

// f(prim, transform) for every selected object of the kinds that turn (all
// but the question panel).
template <typename Page, typename F> void forEachTurning(Page& page, F&& f) {
    ForEachObject(page, [&f](auto& slot, PRIM_KIND, int32_t) {
        // Decided at compile time for each slot type: a kind without a transform member drops out,
        // so callers can use the transform unconditionally.
        if constexpr (requires { slot.transform; }) {
            if (slot.prim.selected) {
                f(slot.prim, slot.transform);
            }
        }
    });
}

// The centre of the box spanned by the centres of the selected unlocked
// objects.
FloatPoint selectionPivot(const CPageData& page) {
    // The start values lie beyond the expected coordinates, so the first centre replaces them all.
    // With no unlocked object they cancel out to (0, 0). Centres at x 10, 20 and 90 give 50, the
    // middle of the span and not the mean of 40.
    float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
    forEachTurning(page, [&](const PRIM& p, const PrimTransform&) {
        if (isUnlocked(p)) {
            minX = std::min(minX, static_cast<float>(p.cx));
            maxX = std::max(maxX, static_cast<float>(p.cx));
            minY = std::min(minY, static_cast<float>(p.cy));
            maxY = std::max(maxY, static_cast<float>(p.cy));
        }
    });
    return {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
}

// Mirrors every selected unlocked object; with a pivot coordinate, its
// centre is mirrored about it too. 1 when one was unlocked.
template <typename Mirror> int mirrorSelection(CPageData& page, Mirror&& mirror) {
    int result = 0;
    forEachTurning(page, [&](PRIM& p, PrimTransform& t) {
        if (isUnlocked(p)) {
            mirror(p, t);
            result = 1;
        }
    });
    return result;
}

} // namespace

void CPageData::ResetSelectionTransform() {
    forEachTurning(*this, [](PRIM&, PrimTransform& t) { t.Reset(); });
}

// A single object is turned without a pivot; two or more turn together about their common one.
// Returns 1 when an unlocked object was among them, else 0.
int CPageData::RotateSelection(float degrees) {
    if (CountSelected() >= 2) {
        return HasSelection() ? RotateSelectionAsWhole(degrees) : 0;
    }
    int result = 0;
    forEachTurning(*this, [&](PRIM& p, PrimTransform& t) {
        if (isUnlocked(p)) {
            RotatePrim(p, t, degrees, nullptr);
            result = 1;
        }
    });
    return result;
}

int CPageData::RotateSelectionAsWhole(float degrees) {
    // Fixed before the loop, so that moving one object cannot shift the point the next one turns
    // about.
    const FloatPoint pivot = selectionPivot(*this);
    int result = 0;
    forEachTurning(*this, [&](PRIM& p, PrimTransform& t) {
        result = result || isUnlocked(p);
        RotatePrim(p, t, degrees, &pivot);
    });
    return result;
}

// Two or more selected objects are mirrored as a group, which also moves their centres; a single
// one is mirrored in place.
int CPageData::FlipSelectionHorizontally() {
    if (CountSelected() >= 2) {
        return HasSelection() ? FlipSelectionHorizontallyAsWhole() : 0;
    }
    return mirrorSelection(*this,
                           [](PRIM&, PrimTransform& t) { PrimTransform::FlipHorizontally(t); });
}

int CPageData::FlipSelectionVertically() {
    if (CountSelected() >= 2) {
        return HasSelection() ? FlipSelectionVerticallyAsWhole() : 0;
    }
    return mirrorSelection(*this,
                           [](PRIM&, PrimTransform& t) { PrimTransform::FlipVertically(t); });
}

int CPageData::FlipSelectionHorizontallyAsWhole() {
    // Taken before any centre moves, as each move would change the box it comes from.
    const float px = selectionPivot(*this).x;
    return mirrorSelection(*this, [px](PRIM& p, PrimTransform& t) {
        PrimTransform::FlipHorizontally(t);
        // The centre lands as far beyond the pivot as it was before it: with the pivot at 50, a
        // centre at 10 goes to 90.
        p.cx = RoundHalfAway(static_cast<double>(px) + (static_cast<double>(px) - p.cx));
    });
}

int CPageData::FlipSelectionVerticallyAsWhole() {
    const float py = selectionPivot(*this).y;
    return mirrorSelection(*this, [py](PRIM& p, PrimTransform& t) {
        PrimTransform::FlipVertically(t);
        p.cy = RoundHalfAway(static_cast<double>(py) + (static_cast<double>(py) - p.cy));
    });
}

namespace {

// Swaps the one selected object with the one object of the z-order step
// away from it.
void swapWithNeighbour(CPageData& page, int32_t step) {
    ObjectRef selected;
    if (page.FindSingleSelected(selected) != 1) {
        return;
    }
    int32_t d = -1;
    VisitObject(page, selected, [&d](const auto& slot) { d = slot.prim.zOrder; });
    ObjectRef neighbour;
    // Exactly one object must hold the adjoining number. At either end of the order, or where the
    // number is missing or shared, nothing changes.
    if (d < 0 || page.FindByZOrder(neighbour, d + step) != 1) {
        return;
    }
    // Both objects were looked up before either number is written, since the two share a number
    // between the writes. With d = 4 and step 1, the neighbour gets 4 and the selected object 5.
    VisitObject(page, neighbour, [d](auto& slot) { slot.prim.zOrder = std::min(d, kMaxZOrder); });
    VisitObject(page, selected,
                [d, step](auto& slot) { slot.prim.zOrder = std::min(d + step, kMaxZOrder); });
}

} // namespace

void CPageData::BringSelectionForward() {
    swapWithNeighbour(*this, 1);
}

void CPageData::SendSelectionBackward() {
    swapWithNeighbour(*this, -1);
}

// Renumbers the whole page instead of swapping. The selected object gets 1 and the others count up
// from 2 in walking order, keeping their sequence: for A, B, C with B selected, A gets 2, B 1 and
// C 3.
void CPageData::SendSelectionToBack() {
    if (CountSelected() >= 2) {
        return;
    }
    // Built before the walk starts rewriting the numbers it is based on.
    const StackingOrder order(*this);
    int32_t number = 1;
    order.Walk([&](const ObjectRef& ref) {
        VisitObject(*this, ref, [&](auto& slot) {
            if (slot.prim.selected) {
                slot.prim.zOrder = 1;
            } else {
                // Numbers stop at kMaxZOrder; objects beyond that share it.
                number = std::min(number + 1, kMaxZOrder);
                slot.prim.zOrder = number;
            }
        });
    });
}

} // namespace folvane
