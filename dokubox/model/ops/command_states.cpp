/*
 * Works out which commands apply from the current folder, the two focused nodes and the clipboard,
 * and packs the answers into one byte. Get asks the nodes afresh on every call and stores nothing.
 * UpdateToolbar compares that byte with the last one it sent and passes four of the flags to the
 * toolbar when the two differ.
 */
#include "dokubox/model/ops/command_states.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"

namespace dokubox {
namespace {

// A binder document from a page that is no folder of the school server: a
// node's CanAccept for it tells only whether binders may be stored there.
const std::string kForeignBinderSource = "http://0.0.0.0/dokubox/placeholder.qvx";

// The length test comes first because size() - 4 would wrap for shorter names. The match is
// case-sensitive: a.qvx passes, a.QVX does not.
bool EndsWithQvx(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".qvx") == 0;
}

} // namespace

std::uint8_t CCommandStates::Get() const {
    bool copy = false;
    bool remove = false;
    bool rename = false;
    bool newFolder = false;
    bool saveHere = false;
    // saveHere is settled by the last source that has a node: the current folder, then
    // GetFocusedNode(false), then GetFocusedNode(true). The other flags have one source each.
    if (const CFolderNode* current = c.GetCurrentFolder()) {
        newFolder = current->CanCreateFolder();
        if (current->IsFolder()) {
            saveHere = current->CanAccept(NODE_BINDER_DOCUMENT, kForeignBinderSource);
        }
    }
    if (const CFolderNode* focused = c.GetFocusedNode(false)) {
        copy = focused->CanCopy();
        remove = focused->CanDelete();
        rename = focused->CanRename();
        saveHere = focused->IsFolder()
                       ? focused->CanAccept(NODE_BINDER_DOCUMENT, kForeignBinderSource)
                       : focused->CanDelete();
    }
    if (const CFolderNode* focused = c.GetFocusedNode(true)) {
        if (focused->IsFolder()) {
            saveHere = focused->CanAccept(NODE_BINDER_DOCUMENT, kForeignBinderSource);
        } else {
            saveHere = EndsWithQvx(focused->GetName()) && focused->CanRename();
        }
    }
    const bool paste = c.GetClipboard().CanPasteHere();
    std::uint8_t bits = 0;
    bits |= copy ? CMD_CAN_COPY : 0;
    bits |= paste ? CMD_CAN_PASTE : 0;
    bits |= remove ? CMD_CAN_DELETE : 0;
    bits |= rename ? CMD_CAN_RENAME : 0;
    bits |= newFolder ? CMD_CAN_NEW_FOLDER : 0;
    const StartValues& start = c.GetStartValues();
    // Saving also depends on the start values, so a fitting folder is not enough to set this bit.
    if (start.mode == 3 && start.saveLoad == "Save" && saveHere) {
        bits |= CMD_CAN_SAVE_HERE;
    }
    return bits;
}

void CCommandStates::UpdateToolbar(ICommandToolbar& toolbar) {
    const std::uint8_t states = Get();
    // A change in rename or new folder alone also gets past this test, though neither is sent
    // below. `last` starts at 0xFF, so the first call goes through unless Get gives that very
    // value.
    if (states == last) {
        return;
    }
    last = states;
    toolbar.EnableCommand(ID_COPY, (states & CMD_CAN_COPY) != 0);
    toolbar.EnableCommand(ID_PASTE, (states & CMD_CAN_PASTE) != 0);
    toolbar.EnableCommand(ID_DELETE, (states & CMD_CAN_DELETE) != 0);
    toolbar.EnableCommand(ID_SAVE_HERE, (states & CMD_CAN_SAVE_HERE) != 0);
}

} // namespace dokubox
