#pragma once
// The slot records of the object kinds. Each kind begins with the common
// header; the kinds that turn and mirror carry their transform after it.
// Only the members that every kind shares are here so far; each kind's own
// attributes, drawing and record fields join its struct when the kind is
// built. Until then a slot of such a kind is stored as an empty slot only
// (see slot_records.h).

#include "folvane/document/prim.h"

namespace folvane {

// Old text object, only while a version-14 page is read.
struct PRIM_TEXT {
    static constexpr PRIM_KIND kKind = PRIM_KIND_TEXT;
    static constexpr std::string_view kTag = "e_text";
    PRIM prim;
    PrimTransform transform;
};

// Picture frame ("え").
struct PRIM_DRAW {
    static constexpr PRIM_KIND kKind = PRIM_KIND_DRAW;
    static constexpr std::string_view kTag = "e_draw";
    PRIM prim;
    PrimTransform transform;
};

// Peel seal ("めくりシール").
struct PRIM_LABEL {
    static constexpr PRIM_KIND kKind = PRIM_KIND_LABEL;
    static constexpr std::string_view kTag = "e_label";
    PRIM prim;
    PrimTransform transform;
};

// Link unit.
struct PRIM_LINKUNIT {
    static constexpr PRIM_KIND kKind = PRIM_KIND_LINKUNIT;
    static constexpr std::string_view kTag = "e_linkunit";
    PRIM prim;
    PrimTransform transform;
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

// Text frame ("字"): the only kind with virtual operations; its header
// follows their table.
class PRIM_RichTEXT {
public:
    static constexpr PRIM_KIND kKind = PRIM_KIND_RICHTEXT;
    static constexpr std::string_view kTag = "e_rtxt";
    PRIM_RichTEXT() = default;
    PRIM_RichTEXT(const PRIM_RichTEXT&) = default;
    PRIM_RichTEXT& operator=(const PRIM_RichTEXT&) = default;
    virtual ~PRIM_RichTEXT() = default;
    virtual void ResetText() {
        prim.Init();
        transform.Reset();
    }

    PRIM prim;
    PrimTransform transform;
};

// An empty slot of any kind: the header reset and no transform.
template <typename Kind> void ResetSlot(Kind& slot) {
    slot.prim.Init();
    if constexpr (requires { slot.transform; }) {
        slot.transform.Reset();
    }
}

} // namespace folvane
