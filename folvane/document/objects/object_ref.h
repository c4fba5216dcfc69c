#pragma once
// One object of a page named by its kind and slot, and the part of it under
// the mouse.

#include "folvane/document/objects/prim.h"

#include <cstdint>

namespace folvane {

struct ObjectRef {
    PRIM_KIND kind = PRIM_KIND::None;
    int32_t hit = HIT_NONE;
    int32_t slot = 0;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

} // namespace folvane
