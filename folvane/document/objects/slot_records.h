#pragma once
// Slot records of the page record: every slot is either the single byte 0
// (empty, or not written in this mode) or its kind's full record, which
// begins with the kind's tag and ends with "_e_" (see slot_record.h for how
// a kind provides it).

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/prim_kinds.h"
#include "folvane/document/objects/slot_record.h"

namespace folvane {

// Write modes of the page record.
enum PageWriteMode : int {
    WRITE_ALL = 0,      // documents, page files, copied pages: every slot in use
    WRITE_SELECTED = 1, // the object clipboard: every slot in use and selected
    WRITE_BLANK = 2,    // blank pages: no slot
};

inline bool SlotWrittenInFull(const PRIM& prim, int mode) {
    switch (mode) {
    case WRITE_ALL:
        return prim.inUse != 0;
    case WRITE_SELECTED:
        return prim.inUse != 0 && prim.selected != 0;
    default:
        return false;
    }
}

template <typename Kind> bool WriteSlot(XFILE& stream, const Kind& slot, int mode) {
    if (!SlotWrittenInFull(slot.prim, mode)) {
        return stream.PutByte(0);
    }
    return SlotRecord<Kind>::Write(stream, slot);
}

// Empties the slot, then reads the byte 0 or the kind's record.
template <typename Kind> bool ReadSlot(XFILE& stream, Kind& slot) {
    ResetSlot(slot);
    uint8_t first = 0;
    if (stream.PeekByte(first)) {
        return true;
    }
    if (first == 'e') {
        if constexpr (!SlotRecord<Kind>::kBuilt) {
            // Check the tag first, so a foreign record is named as such.
            if (stream.ExpectString(Kind::kTag)) {
                return true;
            }
        }
        return SlotRecord<Kind>::Read(stream, slot);
    }
    if (stream.GetByte(first)) {
        return true;
    }
    if (first != 0) {
        return stream.status() == XFILE_STATUS_OK ? stream.Fail(XFILE_STATUS_BAD_END_MARK) : true;
    }
    return false;
}

} // namespace folvane
