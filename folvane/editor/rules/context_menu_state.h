#pragma once
// The page edit window's right-click menus without a window: which items
// the object menu holds for a selection, which are enabled and which lock
// is checked. An object carries at most one of link, file and sound, so
// each pair shows its removing item when the object has that attachment
// and its adding item when not.

#include "folvane/editor/rules/command_ids.h"

#include <array>
#include <cstdint>

namespace folvane {

class CPageData;
struct SelectionInfo;

// The eighteen commands of the object menu, in its order.
inline constexpr std::array<int, 18> kObjectMenuCommands = {
    kCmdObjectCopy, kCmdObjectPaste,   kCmdObjectDelete,   kCmdAddLink,       kCmdRemoveLink,
    kCmdAddFile,    kCmdRemoveFile,    kCmdAddSound,       kCmdRemoveSound,   kCmdGroup,
    kCmdUngroup,    kCmdObjectForward, kCmdObjectBackward, kCmdObjectToFront, kCmdObjectToBack,
    kCmdUnlock,     kCmdMoveLock,      kCmdFullLock};

bool IsObjectMenuCommand(int command);

struct MenuItemState {
    bool present = true;
    bool enabled = true;
    bool checked = false;
};

// What the menu is built from, taken from the page for the selection.
struct ObjectMenuInput {
    const SelectionInfo* info = nullptr;
    int selectedCount = 0;           // 0, 1, or 2 for more
    bool singleGroup = false;        // two or more objects of one group
    bool ungroupedSelection = false; // two or more, none in a group
    bool textEditing = false;
    bool clipboardReadable = false;
};

struct ObjectMenuState {
    std::array<MenuItemState, kObjectMenuCommands.size()> items{};
    const MenuItemState& Item(int command) const;
    MenuItemState& Item(int command);
};

ObjectMenuState ComputeObjectMenu(const ObjectMenuInput& input);

// Two or more objects are selected, all lying on the page (width x height)
// and all carrying the same group id other than 0.
bool SelectionFormsOneGroup(const CPageData& page, int32_t pageWidth, int32_t pageHeight);

} // namespace folvane
