#pragma once
// The slot records of the object kinds. Each kind begins with the common
// header; the kinds that turn and mirror carry their transform after it.
// Only the members that every kind shares are here so far; each kind's own
// attributes, drawing and record fields join its struct when the kind is
// built (peel seals and link units are, in their own headers). Until then a
// slot of such a kind cannot be stored (see slot_record.h).

#include "folvane/document/link_unit.h"
#include "folvane/document/old_text.h"
#include "folvane/document/peel_seal.h"
#include "folvane/document/prim.h"
#include "folvane/document/rich_text.h"

#include <QImage>

namespace folvane {

class CanvasBitmapPool;

// The pixel picture of a picture frame: its size and the pool bitmap that
// holds its pixels (24 bits, blue, green, red; never freed before exit).
struct PRIM_PICTURE {
    int32_t width = 8;
    int32_t height = 8;
    QImage* bitmap = nullptr;
    uint8_t* pixels = nullptr;

    // The picture becomes width x height white pixels.
    void MakeWhite(int32_t w, int32_t h);
};

// Picture frame ("え").
struct PRIM_DRAW {
    static constexpr PRIM_KIND kKind = PRIM_KIND_DRAW;
    static constexpr std::string_view kTag = "e_draw";
    PRIM prim;
    PrimTransform transform;
    PRIM_PICTURE picture;

    // Takes its bitmap from the pool (none when the pool is used up).
    void TakeBitmap(CanvasBitmapPool* pool);
    // An empty frame holds an 8 x 8 white picture.
    void ResetFields() { picture.MakeWhite(8, 8); }
};

// Balloon ("ふせんシール").
struct PRIM_BALLOON {
    static constexpr PRIM_KIND kKind = PRIM_KIND_BALLOON;
    static constexpr std::string_view kTag = "e_balloon";
    PRIM prim;
    PrimTransform transform;
};

// Question panel (no transform).
struct PRIM_QUESTION {
    static constexpr PRIM_KIND kKind = PRIM_KIND_QUESTION;
    static constexpr std::string_view kTag = "e_questi";
    PRIM prim;
};

// Shape ("ずけい").
struct PRIM_SHAPE {
    static constexpr PRIM_KIND kKind = PRIM_KIND_SHAPE;
    static constexpr std::string_view kTag = "e_shape";
    PRIM prim;
    PrimTransform transform;
};

// An empty slot of any kind: the header reset and no transform.
template <typename Kind> void ResetSlot(Kind& slot) {
    slot.prim.Init();
    if constexpr (requires { slot.transform; }) {
        slot.transform.Reset();
    }
    if constexpr (requires { slot.ResetFields(); }) {
        slot.ResetFields();
    }
}

} // namespace folvane
