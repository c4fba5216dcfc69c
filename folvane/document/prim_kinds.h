#pragma once
// The slot records of the object kinds. Each kind begins with the common
// header; the kinds that turn and mirror carry their transform after it.
// Each kind's attributes, drawing and record live in its own header.

#include "folvane/document/balloon.h"
#include "folvane/document/link_unit.h"
#include "folvane/document/old_text.h"
#include "folvane/document/peel_seal.h"
#include "folvane/document/picture_frame.h"
#include "folvane/document/prim.h"
#include "folvane/document/question_panel.h"
#include "folvane/document/rich_text.h"
#include "folvane/document/shape.h"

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
