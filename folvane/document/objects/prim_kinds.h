#pragma once
// The slot records of the object kinds. Each kind begins with the common
// header; the kinds that turn and mirror carry their transform after it.
// Each kind's attributes and record live in its own header, its drawing in
// folvane/document/drawing/object_drawing.h.

#include "folvane/document/objects/balloon.h"
#include "folvane/document/objects/link_unit.h"
#include "folvane/document/objects/old_text.h"
#include "folvane/document/objects/peel_seal.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/objects/prim.h"
#include "folvane/document/objects/question_panel.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"

namespace folvane {

class CanvasBitmapPool;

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
