// Deleting, nudging and aligning the selection, and bringing objects back
// onto a page whose size changed.

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>

namespace folvane {

namespace {

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// An object's box: the centre less and plus the integer halves.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

Box boxOf(const PRIM& p) {
    return {static_cast<int64_t>(p.cx) - p.width / 2, static_cast<int64_t>(p.cy) - p.height / 2,
            static_cast<int64_t>(p.cx) + p.width / 2, static_cast<int64_t>(p.cy) + p.height / 2};
}

bool isMoveLocked(const PRIM& p) {
    return p.lock == LOCK_MOVE || p.lock == LOCK_FULL;
}

template <typename Kind> bool touchesPage(const Kind& slot, int32_t width, int32_t height) {
    return SlotRecord<Kind>::Overlaps(slot, {0, 0, width, height}, 1.0f);
}

} // namespace

bool CPageData::DeleteSelection(bool keepFullyLocked, AttachedFileTable& files,
                                AttachedSoundTable& sounds, const std::string& workFolder) {
    bool deleted = false;
    ForEachObject(*this, [&](auto& slot, PRIM_KIND, int32_t) {
        using Kind = std::remove_cvref_t<decltype(slot)>;
        PRIM& p = slot.prim;
        if (!p.selected || (keepFullyLocked && p.lock == LOCK_FULL)) {
            return;
        }
        if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
            endTextEditing(slot);
            slot.ResetText();
            textFramesReset();
        }
        p.inUse = 0;
        deleted = true;
        files.DeleteFile(workFolder, p.fileIndex);
        sounds.DeleteFile(workFolder, p.soundIndex);
    });
    // The objects kept are numbered 1, 2, 3, ... as they are stacked.
    const StackingOrder order(*this);
    int32_t number = 0;
    order.Walk([&](const ObjectRef& ref) {
        number = std::min(number + 1, kMaxZOrder);
        VisitObject(*this, ref, [number](auto& slot) { slot.prim.zOrder = number; });
    });
    return deleted;
}

void CPageData::MoveSelection(int32_t dx, int32_t dy, int32_t pageWidth, int32_t pageHeight) {
    // Every group number a file can hold has its box.
    std::array<Box, kMaxGroupId + 1> groups{};
    ForEachObject(*this, [&groups](const auto& slot, PRIM_KIND, int32_t) {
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
        int64_t L = 0, R = 0, T = 0, B = 0;
        int64_t maxX = 0, minX = 0, maxY = 0, minY = 0;
        bool any = false;
        void Add(int64_t cx, int64_t cy, const Box& box) {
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
    ForEachObject(*this, [&all](const auto& slot, PRIM_KIND kind, int32_t) {
        const PRIM& p = slot.prim;
        if (p.selected && (kind != PRIM_KIND::Shape || p.groupId <= 0)) {
            all.Add(p.cx, p.cy, boxOf(p));
        }
    });

    const int n = CountSelected();
    ForEachObject(*this, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (!p.selected) {
            return;
        }
        int64_t L = all.L, R = all.R, T = all.T, B = all.B;
        if (n < 2) {
            const bool grouped = p.groupId > 0 && p.groupId <= kMaxGroupId;
            const Box box = grouped ? groups[static_cast<std::size_t>(p.groupId)] : boxOf(p);
            L = box.left;
            R = box.right;
            T = box.top;
            B = box.bottom;
        }
        if ((L < pageWidth && (R > 0 || dx > 0)) || (L >= pageWidth && dx < 0)) {
            p.cx = clamp32(static_cast<int64_t>(p.cx) + dx);
        }
        if ((T < pageHeight && (B > 0 || dy > 0)) || (T >= pageHeight && dy < 0)) {
            p.cy = clamp32(static_cast<int64_t>(p.cy) + dy);
        }
    });
}

int32_t CPageData::CenterSelectionHorizontally(const IntRect& area) {
    int64_t minLeft = 999999;
    int64_t maxRight = -999999;
    ForEachObject(*this, [&](const auto& slot, PRIM_KIND, int32_t) {
        if (slot.prim.selected) {
            const Box box = boxOf(slot.prim);
            minLeft = std::min(minLeft, box.left);
            maxRight = std::max(maxRight, box.right);
        }
    });
    const int32_t shift =
        clamp32(area.right / 2 + static_cast<int64_t>(area.left) - (minLeft + maxRight) / 2);
    ForEachObject(*this, [shift](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (p.selected && !isMoveLocked(p)) {
            p.cx = clamp32(static_cast<int64_t>(p.cx) + shift);
        }
    });
    return shift;
}

void CPageData::FitObjectsToPage(int32_t width, int32_t height) {
    // Grouping gives the numbers 1 to 437; a higher one (from a file) is
    // left as it is.
    constexpr int32_t kGroups = 437;
    struct Group {
        int64_t minX = std::numeric_limits<int64_t>::max();
        int64_t maxX = std::numeric_limits<int64_t>::min();
        int64_t minY = std::numeric_limits<int64_t>::max();
        int64_t maxY = std::numeric_limits<int64_t>::min();
        bool any = false, inside = false, outX = true, outY = true;
    };
    std::array<Group, kGroups + 1> groups{};
    ForEachObject(*this, [&](const auto& slot, PRIM_KIND, int32_t) {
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
        g.inside = g.inside || touchesPage(slot, width, height);
        g.outX = g.outX && (p.cx < 0 || p.cx > width);
        g.outY = g.outY && (p.cy < 0 || p.cy > height);
    });
    ForEachObject(*this, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (p.groupId == 0) {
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
        p.cx = clamp32(p.cx - dx);
        p.cy = clamp32(p.cy - dy);
    });
}

void CPageDocument::MoveSelectionBy(int32_t dx, int32_t dy) {
    page_->MoveSelection(dx, dy, pageWidth_, pageHeight_);
}

void CPageDocument::DeleteSelection(bool keepFullyLocked) {
    if (page_->DeleteSelection(keepFullyLocked, files_, sounds_, workFolder_)) {
        modified_ = 1;
    }
}

void CPageDocument::ApplySelectionInfo(const SelectionInfo& info, TextAttribute textAttribute) {
    if (page_->ApplySelectionInfo(info, textAttribute)) {
        modified_ = 1;
    }
}

} // namespace folvane
