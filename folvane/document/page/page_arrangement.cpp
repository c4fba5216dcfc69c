// The arrangement of the page's objects: groups, placement, moving and
// aligning the selection, bringing objects back onto a page whose size
// changed, turning and mirroring, alone or as a whole about the pivot, and
// the stacking order.

#include "folvane/document/page/page_arrangement.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/objects/object_geometry.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/tracker.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

namespace folvane {

namespace {

// Group numbers that grouping gives, and the marks of the renumbering.
constexpr int32_t kMaxNewGroupId = 447;
// Sizes the mark arrays, which therefore cover the numbers 0 to 895. It has to stay above
// kMaxNewGroupId, because GroupSelection indexes its marks with candidates up to that number.
constexpr int kGroupMarks = 896;
// Sizes the state bytes of TrackerLeavesPage: numbers 1 to 437 are judged as groups there, and an
// object with a higher one is judged alone.
constexpr int kTrackerGroups = 438;

// Saturates instead of wrapping, so a coordinate summed in 64 bits ends at the int32_t limit
// rather than on the opposite side.
int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// An object's box: the centre less and plus the integer halves.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    // Four zero edges stand for a box that nothing has been put into yet; MoveSelection relies on
    // this to tell used group numbers from unused ones.
    bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

// Each half is rounded down, so an odd size loses a pixel: width 5 at centre 10 gives 8 to 12. The
// centre is widened to 64 bits before the sum, so a centre near the int32_t limit cannot overflow.
Box boxOf(const PRIM& p) {
    return {static_cast<int64_t>(p.cx) - p.width / 2, static_cast<int64_t>(p.cy) - p.height / 2,
            static_cast<int64_t>(p.cx) + p.width / 2, static_cast<int64_t>(p.cy) + p.height / 2};
}

bool isMoveLocked(const PRIM& p) {
    return p.lock == LOCK_MOVE || p.lock == LOCK_FULL;
}

// Leaves the test to the kind's own Overlaps, at zoom 1, so the page rectangle is in unzoomed page
// pixels.
template <typename Kind> bool touchesPage(const Kind& slot, int32_t width, int32_t height) {
    return SlotRecord<Kind>::Overlaps(slot, {0, 0, width, height}, 1.0f);
}

// Shortens an offset that would push the far edge, high, past side, by whole multiples of the free
// room. An offset that already fits comes back unchanged, and so does that of an empty selection,
// whose starting bounds make high far below side.
int32_t foldOffset(int32_t offset, int32_t low, int32_t high, int32_t side) {
    // Only a selection narrower than the page can be folded back onto it.
    if (low + side - high <= 0 || high + offset <= side) {
        return offset;
    }
    // The free room is positive here because of the test above, so the division is sound. With
    // side 1000, a selection from 700 to 900 and offset 150, step is 800 and excess 50; rounding
    // up gives one step, the offset becomes -650 and the selection lands at 50 to 250.
    const int64_t step = side - (static_cast<int64_t>(high) - low);
    const int64_t excess = static_cast<int64_t>(high) + offset - side;
    return static_cast<int32_t>(offset - ((excess + step - 1) / step) * step);
}

bool isUnlocked(const PRIM& p) {
    return p.lock != LOCK_MOVE && p.lock != LOCK_FULL;
}

// f(prim, transform) for every selected object of the kinds that turn (all
// but the question panel).
template <typename Page, typename F> void forEachTurning(Page& page, F&& f) {
    ForEachObject(page, [&f](auto& slot, PRIM_KIND, int32_t) {
        // Decided at compile time: a kind without a transform member gets an empty body, so f need
        // not compile for it.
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
    // Sizes play no part: centres at x 100 and 300 give 200 however wide the objects are. When no
    // selected object is unlocked, the starting bounds cancel out and the pivot is (0, 0).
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
    // The mirror callback does the whole change, centre included, so the single and the as-a-whole
    // flips share this loop and its lock test.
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

// Groups.

void PageArrangement::GroupSelection() {
    if (page_.selection().SelectedCount() < 2) {
        return;
    }
    // Marks the numbers held by any object, selected or not. The old groups of the selection count
    // as taken too, since their members are renumbered only at the end.
    std::array<bool, kGroupMarks> used{};
    ForEachObject(page_, [&used](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g > 0 && g < kGroupMarks) {
            used[static_cast<std::size_t>(g)] = true;
        }
    });
    int32_t id = 0;
    // The lowest free number wins: with 1, 2 and 4 in use the new group gets 3. Marks above
    // kMaxNewGroupId are set but not looked at.
    for (int32_t g = 1; g <= kMaxNewGroupId; ++g) {
        if (!used[static_cast<std::size_t>(g)]) {
            id = g;
            break;
        }
    }
    // With every number taken, the selection stays as it was and no message is shown.
    if (id == 0) {
        return;
    }
    // One locked object refuses the whole selection. The check comes before any number is written,
    // so a refusal leaves the groups unchanged.
    if (!CanGroupSelection(true)) {
        ShowDocumentMessage(platform::sjis("ロックしたものはグループ化できません"),
                            DocumentMessageIcon::Warning);
        return;
    }
    // Overwrites a number the object already had, so an object has one group at a time and groups
    // do not nest.
    ForEachObject(page_, [id](auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            slot.prim.groupId = id;
        }
    });
}

// Works object by object: a member of the same group that is not selected keeps its number.
void PageArrangement::UngroupSelection() {
    ForEachObject(page_, [](auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            slot.prim.groupId = 0;
        }
    });
}

// Needs two passes, because a group member may lie in a slot before the selected one that marks
// its group. A single pass would miss it.
void PageArrangement::SelectWholeGroups() {
    std::array<bool, kGroupMarks> chosen{};
    ForEachObject(page_, [&chosen](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (slot.prim.selected && g > 0 && g < kGroupMarks) {
            chosen[static_cast<std::size_t>(g)] = true;
        }
    });
    ForEachObject(page_, [&chosen](auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g > 0 && g < kGroupMarks && chosen[static_cast<std::size_t>(g)]) {
            slot.prim.selected = 1;
        }
    });
}

// Answers two questions by one walk: with checkLocks, whether every selected object is free of any
// lock; without it, whether none of them is in a group yet. Fewer than two selected objects fail
// both.
bool PageArrangement::CanGroupSelection(bool checkLocks) const {
    if (page_.selection().SelectedCount() < 2) {
        return false;
    }
    bool can = true;
    ForEachObject(page_, [&can, checkLocks](const auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            can = can && (checkLocks ? slot.prim.lock == LOCK_NONE : slot.prim.groupId == 0);
        }
    });
    return can;
}

bool PageArrangement::IsPointOnSingleGroup(int32_t x, int32_t y) const {
    if (page_.selection().SelectedCount() < 2) {
        return false;
    }
    bool onOne = false;
    bool sameGroup = true;
    // -1 means that no selected object has been seen yet; the first one sets the number the others
    // are compared with.
    int32_t group = -1;
    const FloatPoint point{static_cast<float>(x), static_cast<float>(y)};
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND, int32_t) {
        if (!slot.prim.selected) {
            return;
        }
        using Kind = std::remove_cvref_t<decltype(slot)>;
        onOne = onOne || SlotRecord<Kind>::HitTest(slot, point, 1.0f);
        if (group < 0) {
            group = slot.prim.groupId;
        } else if (group != slot.prim.groupId) {
            sameGroup = false;
        }
    });
    // Ungrouped objects share the number 0, which is why equal numbers alone do not suffice.
    // Numbers 3, 3 with the point on either object give true; 0, 0 give false.
    return onOne && sameGroup && group > 0;
}

void PageArrangement::CompactGroupIds() {
    std::array<bool, kGroupMarks> marked{};
    ForEachObject(page_, [&marked](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g >= 0 && g < kGroupMarks) {
            marked[static_cast<std::size_t>(g)] = true;
        }
    });
    // The new numbers follow the ascending old ones: 3, 7 and 12 become 1, 2 and 3. A table is
    // built first so that each object is translated once from its old number; renumbering in place
    // could mix a new number with an old one not yet handled.
    std::array<int32_t, kGroupMarks> renumbered{};
    int32_t next = 0;
    for (int g = 1; g < kGroupMarks; ++g) {
        if (marked[static_cast<std::size_t>(g)]) {
            renumbered[static_cast<std::size_t>(g)] = ++next;
        }
    }
    ForEachObject(page_, [&renumbered](auto& slot, PRIM_KIND, int32_t) {
        int32_t& g = slot.prim.groupId;
        // Numbers beyond the marks (never given here) leave their group.
        g = g > 0 && g < kGroupMarks ? renumbered[static_cast<std::size_t>(g)] : 0;
    });
}

// Placement.

void PageArrangement::OffsetOverlappingSelection(IntPoint& offset, int32_t pageWidth,
                                                 int32_t pageHeight) {
    // These rectangles hold centre and size, not edges. They are a snapshot from before any move,
    // so the comparison below does not depend on which object is shifted first.
    std::array<IntRect, kPageSlots> geometry{};
    int count = 0;
    int32_t left = 99999, top = 99999, right = -99999, bottom = -99999;
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND, int32_t) {
        const PRIM& p = slot.prim;
        geometry[static_cast<std::size_t>(count++)] = {p.cx, p.cy, p.width, p.height};
        // Locked objects widen the bounds as well, though they are not shifted later.
        if (p.selected) {
            left = std::min(left, p.cx - p.width / 2);
            top = std::min(top, p.cy - p.height / 2);
            right = std::max(right, p.cx + p.width / 2);
            bottom = std::max(bottom, p.cy + p.height / 2);
        }
    });
    // The caller's offset is changed in place, so it holds the folded value on return. Both axes
    // are folded from the bounds of the whole selection, which gives each shifted object the same
    // offset.
    offset.x = foldOffset(offset.x, left, right, pageWidth);
    offset.y = foldOffset(offset.y, top, bottom, pageHeight);
    ForEachObject(page_, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (!p.selected || p.lock != LOCK_NONE) {
            return;
        }
        const IntRect own{p.cx, p.cy, p.width, p.height};
        // The object finds itself once in the snapshot, so a count of 2 means another object with
        // the same centre and size. A copy of 80 x 40 lying exactly on its source at (200, 150) is
        // shifted; one that differs by a pixel stays.
        const auto same = std::count(geometry.begin(), geometry.begin() + count, own);
        if (same >= 2) {
            p.cx += offset.x;
            p.cy += offset.y;
        }
    });
}

bool PageArrangement::TrackerLeavesPage(const TrackerItem* items, int32_t pageWidth,
                                        int32_t pageHeight, float zoom, int32_t hit) const {
    constexpr uint8_t kNoneOnPage = 2;
    constexpr uint8_t kOneOffPage = 1;
    std::array<uint8_t, kTrackerGroups> state;
    // Two bits for each group: kNoneOnPage is set from the start and cleared by the first member
    // that lands on the page, kOneOffPage is set by a member that misses it.
    state.fill(kNoneOnPage);
    const IntRect page{0, 0, pageWidth, pageHeight};
    bool leaves = false;
    // A null list has no entries, so the answer is false. The bound leaves room for the end entry
    // after kPageSlots items, and the walk stops early once an ungrouped object has left.
    for (int i = 0; items && i <= kPageSlots && items[i].valid != 0 && !leaves; ++i) {
        const TrackerItem& item = items[i];
        VisitObject(page_, {item.kind, HIT_NONE, item.slot}, [&](const auto& slot) {
            using Kind = std::remove_cvref_t<decltype(slot)>;
            // The drag is tried on a copy, so the page's object keeps its place and size whatever
            // the answer.
            Kind moved = slot;
            SlotRecord<Kind>::ApplyTracker(moved, {item.cx, item.cy, item.width, item.height}, hit);
            const int32_t g = moved.prim.groupId;
            // A number outside the state bytes counts as no group.
            const bool grouped = g > 0 && g < kTrackerGroups;
            if (SlotRecord<Kind>::Overlaps(moved, page, zoom)) {
                if (grouped) {
                    state[static_cast<std::size_t>(g)] &= static_cast<uint8_t>(~kNoneOnPage);
                }
            } else if (!grouped) {
                // An ungrouped object off the page settles the answer by itself; a grouped one has
                // to wait for the other members.
                leaves = true;
            } else {
                state[static_cast<std::size_t>(g)] |= kOneOffPage;
            }
        });
    }
    if (leaves) {
        return true;
    }
    // Both bits set, 3, is a group with a member off the page and none on it. A group with members
    // on both sides ends at 1, one wholly on the page at 0, and a number without items stays at 2.
    return std::any_of(state.begin(), state.end(),
                       [](uint8_t s) { return s == (kNoneOnPage | kOneOffPage); });
}

// Moving and aligning.

void PageArrangement::MoveSelection(int32_t dx, int32_t dy, int32_t pageWidth, int32_t pageHeight) {
    // Every group number a file can hold has its box.
    std::array<Box, kMaxGroupId + 1> groups{};
    // Boxes are gathered from all members, selected or not, so a lone selected member is judged by
    // the extent of its whole group.
    ForEachObject(page_, [&groups](const auto& slot, PRIM_KIND, int32_t) {
        const int32_t g = slot.prim.groupId;
        if (g <= 0 || g > kMaxGroupId) {
            return;
        }
        Box& box = groups[static_cast<std::size_t>(g)];
        const Box own = boxOf(slot.prim);
        if (box.Empty()) {
            box = own;
        } else {
            box = {std::min(box.left, own.left), std::min(box.top, own.top),
                   std::max(box.right, own.right), std::max(box.bottom, own.bottom)};
        }
    });

    // The units that decide a move of several objects: the groups, the
    // selected objects, but of shapes only those without a group.
    struct Limits {
        // L is the left edge of the unit whose centre lies furthest right and R the right edge of
        // the one furthest left; T and B do the same for the lowest and the highest. Each edge
        // therefore belongs to the unit nearest to leaving the page on that side.
        int64_t L = 0, R = 0, T = 0, B = 0;
        int64_t maxX = 0, minX = 0, maxY = 0, minY = 0;
        bool any = false;
        void Add(int64_t cx, int64_t cy, const Box& box) {
            // Until the first unit is added the zeros are no real centres, so any lets it set all
            // four limits. On equal centres the earlier unit stays.
            if (!any || cx > maxX) {
                maxX = cx;
                L = box.left;
            }
            if (!any || cx < minX) {
                minX = cx;
                R = box.right;
            }
            if (!any || cy > maxY) {
                maxY = cy;
                T = box.top;
            }
            if (!any || cy < minY) {
                minY = cy;
                B = box.bottom;
            }
            any = true;
        }
    } all;
    for (std::size_t g = 1; g < groups.size(); ++g) {
        const Box& box = groups[g];
        if (!box.Empty()) {
            all.Add(box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2,
                    box);
        }
    }
    ForEachObject(page_, [&all](const auto& slot, PRIM_KIND kind, int32_t) {
        const PRIM& p = slot.prim;
        // A grouped shape is already represented by its group's box, so its own box is left out
        // here.
        if (p.selected && (kind != PRIM_KIND::Shape || p.groupId <= 0)) {
            all.Add(p.cx, p.cy, boxOf(p));
        }
    });

    const int n = page_.selection().CountSelected();
    ForEachObject(page_, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (!p.selected) {
            return;
        }
        // With several objects selected they all use these limits and get the same decision, which
        // keeps their distances. A lone object replaces them with its group's box or its own.
        int64_t L = all.L, R = all.R, T = all.T, B = all.B;
        if (n < 2) {
            const bool grouped = p.groupId > 0 && p.groupId <= kMaxGroupId;
            const Box box = grouped ? groups[static_cast<std::size_t>(p.groupId)] : boxOf(p);
            L = box.left;
            R = box.right;
            T = box.top;
            B = box.bottom;
        }
        // On a page 1000 wide, an object with left edge 1010 ignores dx 10 but follows dx -10.
        // Likewise one whose right edge is at or below 0 moves only for a positive dx. The axes
        // are decided apart, so a blocked x still lets y move.
        if ((L < pageWidth && (R > 0 || dx > 0)) || (L >= pageWidth && dx < 0)) {
            p.cx = clamp32(static_cast<int64_t>(p.cx) + dx);
        }
        if ((T < pageHeight && (B > 0 || dy > 0)) || (T >= pageHeight && dy < 0)) {
            p.cy = clamp32(static_cast<int64_t>(p.cy) + dy);
        }
    });
}

int32_t PageArrangement::CenterSelectionHorizontally(const IntRect& area) {
    // If nothing is selected the starting bounds cancel to 0, and the returned shift is simply the
    // middle of the area.
    int64_t minLeft = 999999;
    int64_t maxRight = -999999;
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            const Box box = boxOf(slot.prim);
            minLeft = std::min(minLeft, box.left);
            maxRight = std::max(maxRight, box.right);
        }
    });
    // area.right is a width here. Left 100 and width 600 put the middle at 400; a selection from
    // 150 to 250 has its middle at 200, so the shift is 200.
    const int32_t shift =
        clamp32(area.right / 2 + static_cast<int64_t>(area.left) - (minLeft + maxRight) / 2);
    ForEachObject(page_, [shift](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        // A move-locked object counts in the extent above but stays put, and the shift is returned
        // even when no object took it.
        if (p.selected && !isMoveLocked(p)) {
            p.cx = clamp32(static_cast<int64_t>(p.cx) + shift);
        }
    });
    return shift;
}

void PageArrangement::FitObjectsToPage(int32_t width, int32_t height) {
    // Grouping gives the numbers 1 to 437; a higher one (from a file) is
    // left as it is.
    constexpr int32_t kGroups = 437;
    struct Group {
        int64_t minX = std::numeric_limits<int64_t>::max();
        int64_t maxX = std::numeric_limits<int64_t>::min();
        int64_t minY = std::numeric_limits<int64_t>::max();
        int64_t maxY = std::numeric_limits<int64_t>::min();
        // inside turns true with the first member that touches the page. outX and outY start true
        // and survive only if every member's centre lies beyond the page along that axis.
        bool any = false, inside = false, outX = true, outY = true;
    };
    std::array<Group, kGroups + 1> groups{};
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND, int32_t) {
        const PRIM& p = slot.prim;
        if (p.groupId < 1 || p.groupId > kGroups) {
            return;
        }
        Group& g = groups[static_cast<std::size_t>(p.groupId)];
        g.any = true;
        g.minX = std::min<int64_t>(g.minX, p.cx);
        g.maxX = std::max<int64_t>(g.maxX, p.cx);
        g.minY = std::min<int64_t>(g.minY, p.cy);
        g.maxY = std::max<int64_t>(g.maxY, p.cy);
        // One member touching the page is enough to keep the whole group where it is, as the
        // second pass leaves such groups alone.
        g.inside = g.inside || touchesPage(slot, width, height);
        g.outX = g.outX && (p.cx < 0 || p.cx > width);
        g.outY = g.outY && (p.cy < 0 || p.cy > height);
    });
    ForEachObject(page_, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (p.groupId == 0) {
            // An object that still overlaps the page stays, even if its centre is outside.
            // Otherwise the centre goes to the nearest edge: on a width of 800, cx 950 becomes 800
            // while a cx of 300 is kept.
            if (!touchesPage(slot, width, height)) {
                p.cx = std::min(width, std::max(0, p.cx));
                p.cy = std::min(height, std::max(0, p.cy));
            }
            return;
        }
        if (p.groupId < 1 || p.groupId > kGroups) {
            return;
        }
        const Group& g = groups[static_cast<std::size_t>(p.groupId)];
        if (g.inside) {
            return;
        }
        // The group's centre onto the page's along each axis it lies beyond.
        const int64_t dx = g.outX ? (g.minX + g.maxX) / 2 - width / 2 : 0;
        const int64_t dy = g.outY ? (g.minY + g.maxY) / 2 - height / 2 : 0;
        // Every member takes the same shift, so the group keeps its shape. Centres at 900 and 1100
        // on a width of 800 give dx 1000 - 400 = 600 and end at 300 and 500.
        p.cx = clamp32(p.cx - dx);
        p.cy = clamp32(p.cy - dy);
    });
}

// Rotation and mirroring.

void PageArrangement::ResetSelectionTransform() {
    // Touches the transform and not the centre, so an object moved by a turn or mirror about a
    // shared pivot stays at its new place.
    forEachTurning(page_, [](PRIM&, PrimTransform& t) { t.Reset(); });
}

int PageArrangement::RotateSelection(float degrees) {
    // Two or more objects turn about their common pivot; a single one gets no pivot below.
    if (page_.selection().CountSelected() >= 2) {
        return page_.selection().HasSelection() ? RotateSelectionAsWhole(degrees) : 0;
    }
    int result = 0;
    forEachTurning(page_, [&](PRIM& p, PrimTransform& t) {
        if (isUnlocked(p)) {
            RotatePrim(p, t, degrees, nullptr);
            result = 1;
        }
    });
    return result;
}

int PageArrangement::RotateSelectionAsWhole(float degrees) {
    // Taken once before the loop: computed again between objects, it would drift as their centres
    // change.
    const FloatPoint pivot = selectionPivot(page_);
    int result = 0;
    forEachTurning(page_, [&](PRIM& p, PrimTransform& t) {
        // The result reports whether an unlocked object was among them, not how many were turned.
        result = result || isUnlocked(p);
        RotatePrim(p, t, degrees, &pivot);
    });
    return result;
}

int PageArrangement::FlipSelectionHorizontally() {
    if (page_.selection().CountSelected() >= 2) {
        return page_.selection().HasSelection() ? FlipSelectionHorizontallyAsWhole() : 0;
    }
    return mirrorSelection(page_,
                           [](PRIM&, PrimTransform& t) { PrimTransform::FlipHorizontally(t); });
}

int PageArrangement::FlipSelectionVertically() {
    if (page_.selection().CountSelected() >= 2) {
        return page_.selection().HasSelection() ? FlipSelectionVerticallyAsWhole() : 0;
    }
    return mirrorSelection(page_,
                           [](PRIM&, PrimTransform& t) { PrimTransform::FlipVertically(t); });
}

int PageArrangement::FlipSelectionHorizontallyAsWhole() {
    // Read before any centre is mirrored, so all objects are reflected about the same line.
    const float px = selectionPivot(page_).x;
    return mirrorSelection(page_, [px](PRIM& p, PrimTransform& t) {
        PrimTransform::FlipHorizontally(t);
        // With the pivot at 200 a centre at 150 goes to 250. A pivot may fall on a half: centres
        // 100 and 201 give 150.5 and change places exactly.
        p.cx = RoundHalfAway(static_cast<double>(px) + (static_cast<double>(px) - p.cx));
    });
}

int PageArrangement::FlipSelectionVerticallyAsWhole() {
    const float py = selectionPivot(page_).y;
    // The same reflection as the horizontal one, along y; x is not touched.
    return mirrorSelection(page_, [py](PRIM& p, PrimTransform& t) {
        PrimTransform::FlipVertically(t);
        p.cy = RoundHalfAway(static_cast<double>(py) + (static_cast<double>(py) - p.cy));
    });
}

namespace {

// Swaps the one selected object with the one object of the z-order step
// away from it.
void swapWithNeighbour(CPageData& page, int32_t step) {
    ObjectRef selected;
    // Anything but exactly one selected object leaves the order alone.
    if (page.selection().FindSingleSelected(selected) != 1) {
        return;
    }
    int32_t d = -1;
    VisitObject(page, selected, [&d](const auto& slot) { d = slot.prim.zOrder; });
    ObjectRef neighbour;
    // The neighbour must be the one object numbered exactly d + step, so a gap or a shared number
    // there makes the swap do nothing. It is looked up before either number is written, since
    // after the first write both objects hold d. From 4 with step 1, the object at 5 gets 4 and
    // the selected one 5.
    if (d < 0 || page.selection().FindByZOrder(neighbour, d + step) != 1) {
        return;
    }
    VisitObject(page, neighbour, [d](auto& slot) { slot.prim.zOrder = std::min(d, kMaxZOrder); });
    VisitObject(page, selected,
                [d, step](auto& slot) { slot.prim.zOrder = std::min(d + step, kMaxZOrder); });
}

} // namespace

void PageArrangement::BringSelectionToFront() {
    if (page_.selection().SelectedCount() >= 2) {
        return;
    }
    // The order is taken from the old numbers, before the walk starts to overwrite them.
    const StackingOrder order(page_);
    int32_t number = 0;
    PRIM* selectedPrim = nullptr;
    order.Walk([&](const ObjectRef& ref) {
        VisitObject(page_, ref, [&](auto& slot) {
            if (slot.prim.selected) {
                // The selected object is skipped and numbered last. Numbers 2, 5, 9 with the 5
                // selected become 1, 3, 2. With nothing selected the walk simply closes the gaps,
                // which swapWithNeighbour depends on.
                selectedPrim = &slot.prim;
            } else {
                number = std::min(number + 1, kMaxZOrder);
                slot.prim.zOrder = number;
            }
        });
    });
    if (selectedPrim) {
        selectedPrim->zOrder = std::min(number + 1, kMaxZOrder);
    }
}

void PageArrangement::BringSelectionForward() {
    swapWithNeighbour(page_, 1);
}

void PageArrangement::SendSelectionBackward() {
    swapWithNeighbour(page_, -1);
}

void PageArrangement::SendSelectionToBack() {
    if (page_.selection().CountSelected() >= 2) {
        return;
    }
    const StackingOrder order(page_);
    // Starts at 1 because that number is kept for the selected object; the others run from 2 in
    // their old order. Numbers 2, 5, 9 with the 9 selected become 2, 3, 1.
    int32_t number = 1;
    order.Walk([&](const ObjectRef& ref) {
        VisitObject(page_, ref, [&](auto& slot) {
            if (slot.prim.selected) {
                slot.prim.zOrder = 1;
            } else {
                number = std::min(number + 1, kMaxZOrder);
                slot.prim.zOrder = number;
            }
        });
    });
}

} // namespace folvane
