#pragma once
// The slot records of the object kinds. Each kind begins with the common
// header; the kinds that turn and mirror carry their transform after it.
// Only the members that every kind shares are here so far; each kind's own
// attributes, drawing and record fields join its struct when the kind is
// built (peel seals, link units, balloons, shapes, picture frames, text
// frames and old text are, in their own headers). Until then a slot of such
// a kind cannot be stored (see slot_record.h).

#include "folvane/document/balloon.h"
#include "folvane/document/link_unit.h"
#include "folvane/document/old_text.h"
#include "folvane/document/peel_seal.h"
#include "folvane/document/picture_frame.h"
#include "folvane/document/prim.h"
#include "folvane/document/rich_text.h"
#include "folvane/document/shape.h"

namespace folvane {

class CanvasBitmapPool;

// Question panel (no transform).
struct PRIM_QUESTION {
    static constexpr PRIM_KIND kKind = PRIM_KIND_QUESTION;
    static constexpr std::string_view kTag = "e_questi";
    PRIM prim;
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
