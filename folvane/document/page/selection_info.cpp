// Filling the selection's summary from the selected objects and writing it
// back into them.

#include "folvane/document/page/selection_info.h"

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_selection.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/text_frame_editor.h"

#include <type_traits>

namespace folvane {

namespace {

// ForEachObject passes each slot with its concrete type, so overload resolution picks the section
// to fill. An exact overload wins over the empty template below, which catches the kinds without a
// section.
void gatherKind(const PRIM_LABEL& seal, SelectionInfo& info) {
    seal.GatherSelectionInfo(info.label);
}
void gatherKind(const PRIM_BALLOON& balloon, SelectionInfo& info) {
    balloon.GatherSelectionInfo(info.balloon);
}
void gatherKind(const PRIM_SHAPE& shape, SelectionInfo& info) {
    shape.GatherSelectionInfo(info.shape);
}
void gatherKind(const PRIM_DRAW& frame, SelectionInfo& info) {
    frame.GatherSelectionInfo(info.frame);
}
void gatherKind(const PRIM_RichTEXT& frame, SelectionInfo& info) {
    frame.GatherAttributes(info.text);
}
void gatherKind(const PRIM_QUESTION& panel, SelectionInfo& info) {
    panel.GatherSelectionInfo(info.question);
}
// Link units and old text.
template <typename Kind> void gatherKind(const Kind&, SelectionInfo&) {}

void applyKind(PRIM_LABEL& seal, const SelectionInfo& info) {
    seal.ApplySelectionInfo(info.label);
}
void applyKind(PRIM_BALLOON& balloon, const SelectionInfo& info) {
    balloon.ApplySelectionInfo(info.balloon);
}
void applyKind(PRIM_SHAPE& shape, const SelectionInfo& info) {
    shape.ApplySelectionInfo(info.shape);
}
// Only the border's colour, switch and width are written back to a picture frame.
void applyKind(PRIM_DRAW& frame, const SelectionInfo& info) {
    info.frame.borderColour.ApplyTo(frame.borderColour);
    info.frame.borderOn.ApplyTo(frame.borderOn);
    info.frame.borderWidth.ApplyTo(frame.borderWidth);
}
void applyKind(PRIM_QUESTION& panel, const SelectionInfo& info) {
    panel.ApplySelectionInfo(info.question);
}
// Text frames do not come here, since ApplyInfo treats them apart; link units and old text do, and
// take only the common attributes.
template <typename Kind> void applyKind(Kind&, const SelectionInfo&) {}

} // namespace

// Values are merged into what info already holds, so info has to arrive with its states at 0.
PRIM_KIND PageSelection::GetInfo(SelectionInfo& info) const {
    PRIM_KIND result = PRIM_KIND::None;
    bool mixed = false;
    ForEachObject(page_, [&](const auto& slot, PRIM_KIND kind, int32_t) {
        const PRIM& p = slot.prim;
        if (mixed || !p.selected) {
            return;
        }
        info.lock.Merge(p.lock);
        MergeTextValue1000(p.Link(), info.link);
        info.zOrder.Merge(p.zOrder);
        info.soundIndex.Merge(p.soundIndex);
        info.fileIndex.Merge(p.fileIndex);
        // While result is None no selected object has been seen, so the first one sets the kind
        // and cannot clash.
        if (result != PRIM_KIND::None && result != kind) {
            // The kind sections stop at the first object of a second kind.
            mixed = true;
            return;
        }
        gatherKind(slot, info);
        result = kind;
    });
    info.kind = mixed ? PRIM_KIND::Mixed : result;
    return info.kind;
}

// Returns whether the document counts as changed. textAttribute matters to text frames only; the
// other kinds take whatever info marks as set.
bool PageSelection::ApplyInfo(const SelectionInfo& info, TextAttribute textAttribute) {
    bool changed = false;
    ForEachObject(page_, [&](auto& slot, PRIM_KIND, int32_t) {
        PRIM& p = slot.prim;
        if (!p.selected) {
            return;
        }
        // The old lock is tested before the new one is written. A command that unlocks an object
        // and also carries a link thus changes only the lock, while one that sets a full lock
        // still applies its other values.
        if (p.lock != LOCK_FULL) {
            // Set for any selected object that is not fully locked, without comparing old and new
            // values.
            changed = true;
            // A text frame takes the one attribute of the command.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(slot)>, PRIM_RichTEXT>) {
                // The frame being edited is recognised by its address and goes through its editor;
                // other frames take the attribute over their whole text.
                if (&slot == page_.context().EditedTextFrame()) {
                    page_.context().textEditor->ApplyAttribute(slot, info.text, textAttribute);
                } else {
                    slot.ApplyAttribute(info.text, textAttribute, slot.WholeText());
                }
            } else {
                applyKind(slot, info);
            }
            // Any other state means that the command has no single link to write, so each object
            // keeps its own.
            if (info.link.state == 1) {
                p.SetLink(WideView(info.link.value));
            }
            info.soundIndex.ApplyTo(p.soundIndex);
            info.fileIndex.ApplyTo(p.fileIndex);
        }
        // A fully locked object takes no change but its lock. A changed
        // lock also changes the document, so an unlock is never lost.
        if (info.lock.state == 1 && p.lock != info.lock.value) {
            p.lock = info.lock.value;
            changed = true;
        }
    });
    return changed;
}

bool IsFullyLocked(const SelectionInfo& info) {
    // False when nothing is selected, since the state is then still 0, and when the locks differ.
    return info.lock.state == 1 && info.lock.value == LOCK_FULL;
}

} // namespace folvane
