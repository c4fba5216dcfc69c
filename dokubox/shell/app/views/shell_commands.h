#pragma once
// Command ids of the views' own menus, beside those of the controller
// (FolderCommand in folder_controller.h), and the menu items that carry them.

class QAction;
class QMenu;

namespace dokubox {

enum ShellCommand {
    ID_EXPAND = 32773,
    ID_COLLAPSE = 32776,
    ID_VIEW_ICONS = 32779,
    ID_VIEW_DETAILS = 32780,
    ID_REFRESH_FOLDER = 32782,
    ID_HOME = 32784,
    ID_TOGGLE_VIEW_STYLE = 32786,
};

// Commands of the frame's update-UI table and the bars; other programs may send them.
enum FrameCommand {
    ID_FILE_NEW_IGNORED = 0xE100,
    ID_FILE_PRINT_IGNORED = 0xE140,
    ID_APP_EXIT = 0xE141,
    ID_VIEW_TOOLBAR = 0xE800,
    ID_VIEW_STATUS_BAR = 0xE801,
};

// Whether the client carries out the command yet; a command that is not
// stays disabled whatever the command states say. Every command of the
// frame is built now.
bool IsCommandBuilt(int command);

// A menu item (its text UTF-8) that carries the command id as its data;
// enabled only when `enabled` and the command is built.
QAction* AddCommand(QMenu& menu, const char* utf8Text, int command, bool enabled = true);

} // namespace dokubox
