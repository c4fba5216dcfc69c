#pragma once
// PageArrangement: where the page's objects lie and how they stack: the
// groups, the placement rules of pastes and drags, dragging the selection
// (tracker.cpp), moving and aligning it, bringing objects back onto a page
// whose size changed, turning and mirroring, and the stacking order
// (page_arrangement.cpp). Points and rectangles are in page pixels unless
// zoom is given.

#include "folvane/document/geometry/geometry.h"
#include "folvane/document/objects/object_ref.h"

#include <cstdint>

namespace folvane {

class CPageData;
struct TrackerItem;

class PageArrangement {
public:
    explicit PageArrangement(CPageData& page) : page_(page) {}
    PageArrangement(const PageArrangement&) = delete;
    PageArrangement& operator=(const PageArrangement&) = delete;

    // Groups.
    void GroupSelection();
    void UngroupSelection();
    void SelectWholeGroups();
    bool CanGroupSelection(bool checkLocks) const;
    bool IsPointOnSingleGroup(int32_t x, int32_t y) const;
    // The group numbers renumbered 1, 2, 3, ... in the order of their use.
    void CompactGroupIds();

    // Placement.
    void OffsetOverlappingSelection(IntPoint& offset, int32_t pageWidth, int32_t pageHeight);
    // items end with an entry whose valid byte is 0.
    bool TrackerLeavesPage(const TrackerItem* items, int32_t pageWidth, int32_t pageHeight,
                           float zoom, int32_t hit) const;

    // Dragging the selection (tracker.cpp); items has room for kPageSlots
    // entries and the end entry.
    void BuildTrackerItems(TrackerItem* items, float zoom) const;
    void ApplyTrackerItems(const TrackerItem* items, float zoom, int32_t hit);
    void ApplyTrackerMatrices(const TrackerItem* items);
    // left, top, right, bottom of the object at zoom; rect unchanged for an
    // unknown kind.
    void GetObjectTrackerRect(const ObjectRef& ref, IntRect& rect, float zoom) const;
    void RecalcSelectedShapes();

    // Moving and aligning. Each axis moves only while the selection
    // overlaps the page along it, or back towards it.
    void MoveSelection(int32_t dx, int32_t dy, int32_t pageWidth, int32_t pageHeight);
    // area is left, top, width, height; returns the shift.
    int32_t CenterSelectionHorizontally(const IntRect& area);
    void FitObjectsToPage(int32_t width, int32_t height);

    // Rotation and mirroring. Each turn or mirror returns 1 when a selected
    // object could turn.
    void ResetSelectionTransform();
    int RotateSelection(float degrees);
    int RotateSelectionAsWhole(float degrees);
    int FlipSelectionHorizontally();
    int FlipSelectionVertically();
    int FlipSelectionHorizontallyAsWhole();
    int FlipSelectionVerticallyAsWhole();

    // Stacking. With at most one object selected, BringSelectionToFront
    // renumbers the stacking order 1, 2, 3, ... and puts the selected
    // object on top.
    void BringSelectionToFront();
    void BringSelectionForward();
    void SendSelectionBackward();
    void SendSelectionToBack();

private:
    CPageData& page_;
};

} // namespace folvane
