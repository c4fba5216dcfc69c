// Deleting the selection, and the document's edits of the current page's
// selection.

#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"

#include <algorithm>
#include <type_traits>

namespace folvane {

// Works in two passes: the first frees the selected slots, the second renumbers what remains. The
// second runs even if nothing was deleted.
bool CPageData::DeleteSelection(bool keepFullyLocked, AttachedFileTable& files,
                                AttachedSoundTable& sounds, const std::string& workFolder) {
    bool deleted = false;
    ForEachObject(*this, [&](auto& slot, PRIM_KIND, int32_t) {
        using Kind = std::remove_cvref_t<decltype(slot)>;
        PRIM& p = slot.prim;
        if (!p.selected || (keepFullyLocked && p.lock == LOCK_FULL)) {
            return;
        }
        if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
            // Editing must end while the slot still has its text, so this comes before ResetText.
            endTextEditing(slot);
            slot.ResetText();
            textFramesReset();
        }
        p.inUse = 0;
        deleted = true;
        // The slot is only marked free, so its attachment indexes can still be read here to remove
        // the object's file and sound.
        files.DeleteFile(workFolder, p.fileIndex);
        sounds.DeleteFile(workFolder, p.soundIndex);
    });
    // The objects kept are numbered 1, 2, 3, ... as they are stacked.
    const StackingOrder order(*this);
    int32_t number = 0;
    order.Walk([&](const ObjectRef& ref) {
        // Survivors at 2, 5 and 9 become 1, 2 and 3. Past kMaxZOrder the number stops growing, so
        // further objects share the top value.
        number = std::min(number + 1, kMaxZOrder);
        VisitObject(*this, ref, [number](auto& slot) { slot.prim.zOrder = number; });
    });
    return deleted;
}

// The limits are the document's own page size, not the fixed question page size that GetPageWidth
// may return.
void CPageDocument::MoveSelectionBy(int32_t dx, int32_t dy) {
    page_->arrangement().MoveSelection(dx, dy, pageWidth_, pageHeight_);
}

// The mark is only ever set here: a call that deletes nothing leaves earlier unsaved changes
// marked.
void CPageDocument::DeleteSelection(bool keepFullyLocked) {
    if (page_->DeleteSelection(keepFullyLocked, files_, sounds_, workFolder_)) {
        modified_ = 1;
    }
}

void CPageDocument::ApplySelectionInfo(const SelectionInfo& info, TextAttribute textAttribute) {
    if (page_->selection().ApplyInfo(info, textAttribute)) {
        modified_ = 1;
    }
}

} // namespace folvane
