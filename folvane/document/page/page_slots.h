#pragma once
// Walks over the slot arrays of a page. Every operation that visits all
// objects takes the arrays in one fixed order: old text, text frames,
// picture frames, peel seals, link units, balloons, the question panel,
// shapes (438 slots). The stacking order is built per call from 876 buckets
// indexed by z-order, without allocating.

#include "folvane/document/objects/object_ref.h"
#include "folvane/document/page/page_data.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace folvane {

inline constexpr int kZOrderBuckets = kMaxZOrder + 1;

// f(kindCode, array) for each array in the fixed order; Page is CPageData
// or const CPageData.
template <typename Page, typename F> void ForEachSlotArray(Page& page, F&& f) {
    f(PRIM_KIND::Text, page.oldTexts_);
    f(PRIM_KIND::RichText, page.richTexts_);
    f(PRIM_KIND::Draw, page.pictures_);
    f(PRIM_KIND::Label, page.labels_);
    f(PRIM_KIND::LinkUnit, page.linkUnits_);
    f(PRIM_KIND::Balloon, page.balloons_);
    f(PRIM_KIND::Question, page.questions_);
    f(PRIM_KIND::Shape, page.shapes_);
}

// f(slot, kindCode, index) for every slot in the fixed order.
template <typename Page, typename F> void ForEachSlot(Page& page, F&& f) {
    ForEachSlotArray(page, [&f](PRIM_KIND kind, auto& array) {
        for (std::size_t i = 0; i < array.size(); ++i) {
            f(array[i], kind, static_cast<int32_t>(i));
        }
    });
}

// f(slot, kindCode, index) for every slot in use.
template <typename Page, typename F> void ForEachObject(Page& page, F&& f) {
    ForEachSlot(page, [&f](auto& slot, PRIM_KIND kind, int32_t index) {
        if (slot.prim.inUse) {
            f(slot, kind, index);
        }
    });
}

// Calls f(slot) for the object a reference names; false when the kind or
// slot does not exist.
template <typename Page, typename F> bool VisitObject(Page& page, const ObjectRef& ref, F&& f) {
    bool found = false;
    ForEachSlotArray(page, [&](PRIM_KIND kind, auto& array) {
        if (!found && kind == ref.kind && ref.slot >= 0 &&
            static_cast<std::size_t>(ref.slot) < array.size()) {
            f(array[static_cast<std::size_t>(ref.slot)]);
            found = true;
        }
    });
    return found;
}

// A z-order used as a bucket: values outside 0 to 875 (a damaged file)
// take the nearest bucket.
inline int32_t ZOrderBucket(int32_t zOrder) {
    return zOrder < 0 ? 0 : (zOrder > kMaxZOrder ? kMaxZOrder : zOrder);
}

// The objects of a page in stacking order: buckets walked from z-order 0
// upward, each from its front, every object put at the front of its bucket
// in the fixed order; so among equal z-orders the one entered last is drawn
// first (underneath).
class StackingOrder {
public:
    explicit StackingOrder(const CPageData& page) {
        heads_.fill(-1);
        ForEachObject(page, [this](const auto& slot, PRIM_KIND kind, int32_t index) {
            const int32_t bucket = ZOrderBucket(slot.prim.zOrder);
            entries_[static_cast<std::size_t>(count_)] = {kind, HIT_NONE, index};
            next_[static_cast<std::size_t>(count_)] = heads_[static_cast<std::size_t>(bucket)];
            heads_[static_cast<std::size_t>(bucket)] = static_cast<int16_t>(count_);
            ++count_;
        });
    }

    // f(ref) from the bottom to the top.
    template <typename F> void Walk(F&& f) const {
        for (const int16_t head : heads_) {
            for (int16_t e = head; e >= 0; e = next_[static_cast<std::size_t>(e)]) {
                f(entries_[static_cast<std::size_t>(e)]);
            }
        }
    }

    // f(ref) from z-order 875 down to 0, each bucket still from its front
    // (so among equal z-orders the one drawn underneath comes first), until
    // f returns true; whether it did.
    template <typename F> bool WalkFromTop(F&& f) const {
        for (auto head = heads_.rbegin(); head != heads_.rend(); ++head) {
            for (int16_t e = *head; e >= 0; e = next_[static_cast<std::size_t>(e)]) {
                if (f(entries_[static_cast<std::size_t>(e)])) {
                    return true;
                }
            }
        }
        return false;
    }

    int count() const { return count_; }

private:
    std::array<int16_t, kZOrderBuckets> heads_;
    std::array<int16_t, kPageSlots> next_{};
    std::array<ObjectRef, kPageSlots> entries_{};
    int count_ = 0;
};

} // namespace folvane
