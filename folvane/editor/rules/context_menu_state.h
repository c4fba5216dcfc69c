#pragma once
// The page edit window's right-click menus without a window: which items
// the object menu holds for a selection, which are enabled and which lock
// is checked. An object carries at most one of link, file and sound, so
// each pair shows its removing item when the object has that attachment
// and its adding item when not.

#include <array>
#include <cstdint>

namespace folvane {

class CPageData;
struct SelectionInfo;

namespace edit_command {
inline constexpr int kUnlock = 32800;
inline constexpr int kMoveLock = 32801;
inline constexpr int kFullLock = 32802;
inline constexpr int kAddLink = 32803;
inline constexpr int kForward = 32805;
inline constexpr int kBackward = 32806;
inline constexpr int kToFront = 32807;
inline constexpr int kToBack = 32808;
inline constexpr int kDelete = 32809;
inline constexpr int kCopy = 32871;
inline constexpr int kPaste = 32872;
inline constexpr int kAddSound = 32887;
inline constexpr int kGroup = 32902;
inline constexpr int kUngroup = 32904;
inline constexpr int kAddFile = 32923;
inline constexpr int kRemoveLink = 32934;
inline constexpr int kRemoveFile = 32935;
inline constexpr int kRemoveSound = 32936;
} // namespace edit_command

// The eighteen commands of the object menu, in its order.
inline constexpr std::array<int, 18> kObjectMenuCommands = {
    edit_command::kCopy,       edit_command::kPaste,      edit_command::kDelete,
    edit_command::kAddLink,    edit_command::kRemoveLink, edit_command::kAddFile,
    edit_command::kRemoveFile, edit_command::kAddSound,   edit_command::kRemoveSound,
    edit_command::kGroup,      edit_command::kUngroup,    edit_command::kForward,
    edit_command::kBackward,   edit_command::kToFront,    edit_command::kToBack,
    edit_command::kUnlock,     edit_command::kMoveLock,   edit_command::kFullLock};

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
