#pragma once
// PageSelection: which objects of the page are selected, finding them, and
// the selection's summary. The selection is the selected byte of each slot;
// an object counts as selected only while it is also in use. Points are in
// zoomed page pixels (the edit window's point less its 20-pixel margin);
// the stacking order decides, the object drawn on top first. Handles and
// the rotation grip (rotationMode) are found only on a selected object
// while fewer than two are selected.

#include "folvane/document/geometry/geometry.h"
#include "folvane/document/objects/object_ref.h"
#include "folvane/document/objects/text_attribute.h"
#include "folvane/document/page/slot_counts.h"

#include <array>
#include <cstdint>

namespace folvane {

class CPageData;
struct SelectionInfo;

class PageSelection {
public:
    explicit PageSelection(CPageData& page) : page_(page) {}
    PageSelection(const PageSelection&) = delete;
    PageSelection& operator=(const PageSelection&) = delete;

    // A press at point: the object under it is selected (alone, unless
    // shift or ctrl), nothing when none is; the hit code. The picture
    // frame editTarget is hit only by its body.
    int32_t SelectAtPoint(FloatPoint point, float zoom, bool rotationMode, bool shift, bool ctrl,
                          const ObjectRef& editTarget);
    // rect is left, top, width, height; adds, never removes.
    void SelectInRect(const IntRect& rect, float zoom);
    int32_t HitTestSelection(FloatPoint point, float zoom, bool rotationMode) const;
    void DeselectAll();
    // The objects of one kind leave the selection.
    void DeselectKind(PRIM_KIND kind);
    // The number of selected objects.
    int SelectedCount() const;
    // 0, 1, or 2 for two or more.
    int CountSelected() const;
    // Something is selected and the question panel is not.
    bool HasSelection() const;
    // entries has room for every slot (kPageSlots); returns the count.
    int ListSelectedObjects(ObjectRef* entries) const;
    // 0 none, 1 exactly one (in result), 2 more (result the second found).
    int FindSingleSelected(ObjectRef& result) const;
    // The same for the objects in use of a z-order.
    int FindByZOrder(ObjectRef& result, int32_t zOrder) const;
    // The highest slot of a selected text frame, -1 when none is selected.
    int FindSelectedTextFrame() const;
    // The Tab key: from the one selected object to the next z-order (or
    // back to z-order 1).
    void SelectNextObject();
    // The selected state of every slot kept, and put back.
    void SaveFlags();
    void RestoreFlags();

    // The selection's summary (selection_info.cpp). Apply returns whether
    // the document changed (an object not fully locked was visited, or a
    // lock changed).
    PRIM_KIND GetInfo(SelectionInfo& info) const;
    bool ApplyInfo(const SelectionInfo& info, TextAttribute textAttribute);

private:
    CPageData& page_;
    // The selected state of every slot in the fixed order, as last saved.
    std::array<uint8_t, kPageSlots> saved_{};
};

} // namespace folvane
