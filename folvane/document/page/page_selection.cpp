// Hit testing and selection on the current page. The selection is the
// selected byte of each slot; an object counts as selected only while it is
// also in use.

#include "folvane/document/page/page_selection.h"

#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"

#include <array>
#include <type_traits>

namespace folvane {

namespace {

// Hit tests and selection queries work straight on the page's slots, with no selection list of
// their own, so each query scans the slots again. Scans run in the fixed slot order; the two hit
// tests instead build a StackingOrder per call and walk it from the top until an object reports a
// hit. Changes are plain writes to the selected byte. SaveFlags and RestoreFlags share saved_ and
// match up only because both walk the slots in the same order.
bool isSelected(const PRIM& prim) {
    return prim.inUse != 0 && prim.selected != 0;
}

// The hit code of one object under its kind's test.
template <typename Kind>
PRIM_HIT hitCode(const Kind& slot, FloatPoint point, float zoom, bool cornerOnly, bool multiple) {
    return SlotRecord<Kind>::HitCode(slot, point, zoom, cornerOnly, multiple);
}

// Objects matching pred, in the fixed order: 0, 1 (result names it) or 2
// (result names the second), stopping at the second.
template <typename Pred> int findObjects(const CPageData& page, ObjectRef& result, Pred&& pred) {
    int found = 0;
    ForEachObject(page, [&](const auto& slot, PRIM_KIND kind, int32_t index) {
        // The walk cannot be broken off, so this guard keeps the second match in result: with
        // matches in slots 1, 4 and 7, result names 4 and slot 7 is not tested. Without a match
        // result stays untouched.
        if (found < 2 && pred(slot.prim)) {
            result.kind = kind;
            result.slot = index;
            ++found;
        }
    });
    return found;
}

} // namespace

int32_t PageSelection::SelectAtPoint(FloatPoint point, float zoom, bool rotationMode, bool shift,
                                     bool ctrl, const ObjectRef& editTarget) {
    // Taken before the press changes anything, so handles are judged by the selection as the user
    // saw it.
    const bool several = CountSelected() >= 2;
    const StackingOrder order(page_);
    int32_t hit = HIT_NONE;
    order.WalkFromTop([&](const ObjectRef& ref) {
        VisitObject(page_, ref, [&](auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            bool multiple = several;
            if constexpr (std::is_same_v<Kind, PRIM_DRAW>) {
                // The frame being drawn into is hit only by its body.
                multiple =
                    multiple || (editTarget.kind == PRIM_KIND::Draw && editTarget.slot == ref.slot);
            }
            hit = hitCode(slot, point, zoom, rotationMode, multiple);
            // Pressing an object that is already selected changes nothing: with three selected, a
            // plain press on one keeps all three. Shift and ctrl only add; they don't toggle.
            if (hit != HIT_NONE && !slot.prim.selected) {
                if (!shift && !ctrl) {
                    // Must come before the flag is set, since it would clear the pressed object
                    // too.
                    DeselectAll();
                }
                slot.prim.selected = 1;
            }
        });
        return hit != HIT_NONE;
    });
    // A press on empty ground clears the selection, but with shift or ctrl held it is kept.
    if (hit == HIT_NONE && !shift && !ctrl) {
        DeselectAll();
    }
    return hit;
}

void PageSelection::SelectInRect(const IntRect& rect, float zoom) {
    ForEachObject(page_, [&](auto& slot, PRIM_KIND, int32_t) {
        using Kind = std::remove_cvref_t<decltype(slot)>;
        // Stacking plays no part here, so objects hidden under others are taken as well.
        if (SlotRecord<Kind>::Overlaps(slot, rect, zoom)) {
            slot.prim.selected = 1;
        }
    });
}

int32_t PageSelection::HitTestSelection(FloatPoint point, float zoom, bool rotationMode) const {
    const bool several = CountSelected() >= 2;
    const StackingOrder order(page_);
    int32_t hit = HIT_NONE;
    order.WalkFromTop([&](const ObjectRef& ref) {
        VisitObject(page_, ref, [&](const auto& slot) {
            // Unselected objects are passed over, so a selected object is hit even where an
            // unselected one covers it. SelectAtPoint would take the upper one.
            if (slot.prim.selected) {
                hit = hitCode(slot, point, zoom, rotationMode, several);
            }
        });
        return hit != HIT_NONE;
    });
    return hit;
}

void PageSelection::DeselectAll() {
    // Covers unused slots too, so no stale flag waits in a slot that is later put to use.
    ForEachSlot(page_, [](auto& slot, PRIM_KIND, int32_t) { slot.prim.selected = 0; });
}

void PageSelection::DeselectKind(PRIM_KIND kind) {
    ForEachObject(page_, [kind](auto& slot, PRIM_KIND slotKind, int32_t) {
        if (slotKind == kind) {
            slot.prim.selected = 0;
        }
    });
}

int PageSelection::SelectedCount() const {
    int count = 0;
    ForEachObject(page_, [&count](const auto& slot, PRIM_KIND, int32_t) {
        count += slot.prim.selected ? 1 : 0;
    });
    return count;
}

int PageSelection::CountSelected() const {
    ObjectRef ignored;
    return findObjects(page_, ignored, isSelected);
}

bool PageSelection::HasSelection() const {
    bool any = false;
    bool panel = false;
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND kind, int32_t) {
        if (slot.prim.selected) {
            any = true;
            // The panel outweighs the rest: a text frame selected together with the panel still
            // gives false.
            panel = panel || kind == PRIM_KIND::Question;
        }
    });
    return any && !panel;
}

int PageSelection::ListSelectedObjects(ObjectRef* entries) const {
    int n = 0;
    // Entries come out in the fixed slot order, not in stacking order.
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND kind, int32_t index) {
        if (slot.prim.selected) {
            entries[n].kind = kind;
            entries[n].slot = index;
            ++n;
        }
    });
    return n;
}

int PageSelection::FindSingleSelected(ObjectRef& result) const {
    return findObjects(page_, result, isSelected);
}

int PageSelection::FindByZOrder(ObjectRef& result, int32_t zOrder) const {
    // Compares the stored z-order, not its bucket: an object at 900 is found by 900 only, although
    // it is stacked in bucket 875.
    return findObjects(page_, result, [zOrder](const PRIM& prim) { return prim.zOrder == zOrder; });
}

int PageSelection::FindSelectedTextFrame() const {
    int found = -1;
    for (int i = 0; i < kRichTextSlots; ++i) {
        if (isSelected(page_.richTexts_[static_cast<std::size_t>(i)].prim)) {
            // No early exit, so the last match wins: slots 2 and 5 selected give 5.
            found = i;
        }
    }
    return found;
}

void PageSelection::SelectNextObject() {
    ObjectRef current;
    if (FindSingleSelected(current) != 1) {
        return;
    }
    int32_t z = -1;
    VisitObject(page_, current, [&z](const auto& slot) { z = slot.prim.zOrder; });
    if (z < 0) {
        return;
    }
    ObjectRef next;
    // Both lookups need exactly one match. From z-order 3, a missing or doubled 4 leads to 1; if 1
    // is missing or doubled as well, the selection stays as it is.
    if (FindByZOrder(next, z + 1) != 1 && FindByZOrder(next, 1) != 1) {
        return;
    }
    // Clearing comes first because next may be the same object, as with a lone object at z-order
    // 1, which then stays selected.
    VisitObject(page_, current, [](auto& slot) { slot.prim.selected = 0; });
    VisitObject(page_, next, [](auto& slot) { slot.prim.selected = 1; });
}

void PageSelection::SaveFlags() {
    std::size_t i = 0;
    ForEachSlot(page_, [this, &i](const auto& slot, PRIM_KIND, int32_t) {
        // An unused slot is saved as 0 whatever its byte holds.
        saved_[i++] = isSelected(slot.prim) ? 1 : 0;
    });
}

void PageSelection::RestoreFlags() {
    std::size_t i = 0;
    // Flags return by slot position, whatever object the slot holds by now. Before the first
    // SaveFlags saved_ is all zero, so this clears the selection.
    ForEachSlot(page_,
                [this, &i](auto& slot, PRIM_KIND, int32_t) { slot.prim.selected = saved_[i++]; });
}

} // namespace folvane
