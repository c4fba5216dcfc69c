#pragma once
// The seam through which each object kind plugs into the page: its slot
// record (the record from its tag to "_e_"), its paste copy, its hit and
// overlap tests and how a finished drag changes it. Its drawing is
// folvane/document/drawing/object_drawing.h.
//
// A kind specialises SlotRecord<Kind> in its own header, derived from
// SlotRecordDefaults<Kind>, and replaces the members it has rules of its own
// for; kBuilt = true says its record can be stored. Until a kind is built,
// writing one of its slots in use fails with XFILE_STATUS_BAD_VALUE (never
// silently dropped) and reading a full record of it fails with
// XFILE_STATUS_READ_STRING_NG.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/prim.h"

namespace folvane {

// The transform of a slot; the identity for kinds without one.
template <typename Kind> const PrimTransform& TransformOf(const Kind& slot) {
    if constexpr (requires { slot.transform; }) {
        return slot.transform;
    } else {
        static const PrimTransform identity;
        return identity;
    }
}

// A transform carried over by a copy: as it is when set, reset otherwise.
inline void CopyTransform(const PrimTransform& source, PrimTransform& target) {
    if (source.isSet) {
        target = source;
    } else {
        target.Reset();
    }
}

template <typename Kind> struct SlotRecord;

template <typename Kind> struct SlotRecordDefaults {
    static constexpr bool kBuilt = false;

    // The whole record, tag to end mark.
    static bool Write(XFILE& stream, const Kind&) { return stream.Fail(XFILE_STATUS_BAD_VALUE); }
    static bool Read(XFILE& stream, Kind&) { return stream.Fail(XFILE_STATUS_READ_STRING_NG); }

    // The copy of a pasted object into its new slot (attachments re-imported
    // from the work root).
    static void CopyForPaste(const Kind& source, Kind& target, PasteAttachments& attachments) {
        PRIM::CopyForPaste(source.prim, target.prim, true, attachments);
        if constexpr (requires { target.transform; }) {
            CopyTransform(source.transform, target.transform);
        }
    }

    // point is in zoomed page pixels. The hit code: a handle (or, with
    // cornerOnly, the rotation grip) of a selected object unless multiple,
    // else its body or nothing.
    static PRIM_HIT HitCode(const Kind& slot, FloatPoint point, float zoom, bool cornerOnly,
                            bool multiple) {
        return slot.prim.HitTestHandles(point, zoom, TransformOf(slot), cornerOnly, multiple);
    }
    static bool HitTest(const Kind& slot, FloatPoint point, float zoom) {
        return SlotRecord<Kind>::HitCode(slot, point, zoom, false, false) != HIT_NONE;
    }

    // rect is left, top, width, height.
    static bool Overlaps(const Kind& slot, const IntRect& rect, float zoom) {
        return slot.prim.OverlapsRect(rect, zoom, TransformOf(slot));
    }

    static void ApplyTracker(Kind& slot, const IntRect& rect, int32_t hit) {
        slot.prim.ApplyTrackerRect(rect, hit);
    }
};

template <typename Kind> struct SlotRecord : SlotRecordDefaults<Kind> {};

} // namespace folvane
