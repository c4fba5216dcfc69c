#pragma once
// How a new object takes its slot (the page's own files: page_objects.cpp,
// page_merge.cpp): the first free slot the add operations may fill, selected
// and stacked on top.

#include "folvane/document/page/page_data.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace folvane {

// Slots the add operations may fill (the last of each array is left to
// files and pastes; the question panel has its one slot).
inline constexpr int kAddableTexts = kRichTextSlots - 1;
inline constexpr int kAddablePictures = kPictureSlots - 1;
inline constexpr int kAddableLabels = kLabelSlots - 1;
inline constexpr int kAddableLinkUnits = kLinkUnitSlots - 1;
inline constexpr int kAddableBalloons = kBalloonSlots - 1;
inline constexpr int kAddableShapes = kShapeSlots - 1;

// The first slot below limit not in use; -1 when none is.
template <typename Kind, std::size_t N>
int FirstFreeSlot(const std::array<Kind, N>& array, int limit) {
    for (int i = 0; i < limit && i < static_cast<int>(N); ++i) {
        if (!array[static_cast<std::size_t>(i)].prim.inUse) {
            return i;
        }
    }
    return -1;
}

// A new object in the first free slot, made by init, selected and on top
// (the others deselected first when asked); its slot or -1. The z-order is
// taken before the slot is filled.
template <typename Kind, std::size_t N, typename Init>
int PlaceNewObject(CPageData& page, std::array<Kind, N>& array, int limit, bool deselect,
                   Init&& init) {
    const int32_t z = page.NextZOrder();
    if (deselect) {
        page.selection().DeselectAll();
    }
    const int slot = FirstFreeSlot(array, limit);
    if (slot < 0) {
        return -1;
    }
    Kind& object = array[static_cast<std::size_t>(slot)];
    init(object);
    object.prim.selected = 1;
    object.prim.zOrder = std::min(z, kMaxZOrder);
    return slot;
}

} // namespace folvane
