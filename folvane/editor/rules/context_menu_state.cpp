/*
 * Works out the object menu's state from plain values, with no window involved. ComputeObjectMenu
 * starts with each item present, enabled and unchecked, then applies the lock, the attachments and
 * last text editing or arranging, so a later step can overrule an earlier one. Item states sit in
 * an array parallel to kObjectMenuCommands, and both Item overloads find their place by searching
 * that list. SelectionFormsOneGroup reads the page instead and tests whether the selection is a
 * single group.
 */
#include "folvane/editor/rules/context_menu_state.h"

#include "folvane/document/objects/prim.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/selection_info.h"
#include "folvane/editor/rules/command_ids.h"

#include <algorithm>
#include <stdexcept>

namespace folvane {

namespace {

// The position in kObjectMenuCommands is also the index into items, so both follow one order. An
// id outside the list throws instead of giving an index past the end.
std::size_t IndexOf(int command) {
    const auto* found = std::find(kObjectMenuCommands.begin(), kObjectMenuCommands.end(), command);
    if (found == kObjectMenuCommands.end()) {
        throw std::out_of_range("not a command of the object menu");
    }
    return static_cast<std::size_t>(found - kObjectMenuCommands.begin());
}

// An attachment number is there when it is one of the table's or when the
// selected objects differ in it.
bool HasAttachment(const StatedValue<int32_t>& number) {
    return number.state == 2 || (number.state == 1 && number.value >= 0);
}

} // namespace

bool IsObjectMenuCommand(int command) {
    return std::find(kObjectMenuCommands.begin(), kObjectMenuCommands.end(), command) !=
           kObjectMenuCommands.end();
}

const MenuItemState& ObjectMenuState::Item(int command) const {
    return items[IndexOf(command)];
}

MenuItemState& ObjectMenuState::Item(int command) {
    return items[IndexOf(command)];
}

bool SelectionFormsOneGroup(const CPageData& page, int32_t pageWidth, int32_t pageHeight) {
    std::array<ObjectRef, kPageSlots> selected{};
    const int count = page.selection().ListSelectedObjects(selected.data());
    if (count < 2) {
        return false;
    }
    int32_t group = 0;
    for (int i = 0; i < count; ++i) {
        const ObjectRef& ref = selected[static_cast<std::size_t>(i)];
        int32_t id = 0;
        VisitObject(page, ref, [&id](const auto& slot) { id = slot.prim.groupId; });
        IntRect rect;
        page.arrangement().GetObjectTrackerRect(ref, rect, 1.0f);
        // Overlapping the page is enough: on a page 800 wide a left edge of 799 passes, while 800
        // fails, as does a right edge of 0.
        const bool onPage =
            rect.right > 0 && rect.bottom > 0 && rect.left < pageWidth && rect.top < pageHeight;
        // The first object has nothing to match yet, hence i > 0. Ids 7, 7, 9 fail at the third
        // object; an id of 0 fails at once.
        if (id == 0 || (i > 0 && id != group) || !onPage) {
            return false;
        }
        group = id;
    }
    return true;
}

// Needs input.info to point at a selection's info, which is read before anything else is decided.
ObjectMenuState ComputeObjectMenu(const ObjectMenuInput& input) {
    ObjectMenuState menu;
    const SelectionInfo& info = *input.info;
    const bool fullLock = IsFullyLocked(info);

    menu.Item(kCmdObjectDelete).enabled = !fullLock;
    // In any other state the three lock items all stay unchecked.
    if (info.lock.state == 1) {
        menu.Item(kCmdUnlock).checked = info.lock.value == LOCK_NONE;
        menu.Item(kCmdMoveLock).checked = info.lock.value == LOCK_MOVE;
        menu.Item(kCmdFullLock).checked = info.lock.value == LOCK_FULL;
    }

    if (input.singleGroup || input.selectedCount != 1 || fullLock) {
        for (const int adding : {kCmdAddLink, kCmdAddFile, kCmdAddSound}) {
            menu.Item(adding).present = false;
        }
        for (const int removing : {kCmdRemoveLink, kCmdRemoveFile, kCmdRemoveSound}) {
            menu.Item(removing).enabled = false;
        }
    } else {
        const bool hasLink = info.link.state == 1 && info.link.value[0] != 0;
        const bool hasFile = HasAttachment(info.fileIndex);
        const bool hasSound = HasAttachment(info.soundIndex);
        const struct {
            int adding, removing;
            bool has, free;
        } pairs[] = {{kCmdAddLink, kCmdRemoveLink, hasLink, !hasFile && !hasSound},
                     {kCmdAddFile, kCmdRemoveFile, hasFile, !hasLink && !hasSound},
                     {kCmdAddSound, kCmdRemoveSound, hasSound, !hasLink && !hasFile}};
        // A lone object with just a file shows the removing item for files, enabled, while the
        // adding items for link and sound stay visible but disabled.
        for (const auto& pair : pairs) {
            menu.Item(pair.has ? pair.adding : pair.removing).present = false;
            menu.Item(pair.has ? pair.removing : pair.adding).enabled = pair.free;
        }
    }

    const int arranging[] = {kCmdAddLink,        kCmdAddFile,       kCmdAddSound,
                             kCmdGroup,          kCmdUngroup,       kCmdObjectForward,
                             kCmdObjectBackward, kCmdObjectToFront, kCmdObjectToBack};
    // Overrules the attachment step: adding items it may have hidden come back disabled, so the
    // menu keeps its shape during editing. Deleting is left as the lock decided.
    if (input.textEditing) {
        for (const int removing : {kCmdRemoveLink, kCmdRemoveFile, kCmdRemoveSound}) {
            menu.Item(removing).present = false;
        }
        for (const int command : arranging) {
            menu.Item(command).present = true;
            menu.Item(command).enabled = false;
        }
        menu.Item(kCmdObjectCopy).enabled = true;
        menu.Item(kCmdObjectPaste).enabled = true;
    } else {
        menu.Item(kCmdGroup).enabled = input.ungroupedSelection;
        menu.Item(kCmdUngroup).enabled = input.singleGroup;
        for (const int stacking :
             {kCmdObjectForward, kCmdObjectBackward, kCmdObjectToFront, kCmdObjectToBack}) {
            menu.Item(stacking).enabled = input.selectedCount == 1;
        }
        menu.Item(kCmdObjectPaste).enabled = input.clipboardReadable;
    }
    return menu;
}

} // namespace folvane
