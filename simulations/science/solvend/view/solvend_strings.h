#pragma once
// The circuit program's string table: its user-visible texts by id, as code
// page 932 bytes.

#include <string>

namespace simulations::solvend {

enum StringId : int {
    IDS_APP_TITLE = 57344,
    IDS_LOAD_FAILED = 61234,
    IDS_SAVE_FAILED = 61235,
    IDS_HELP_SWITCH_ON = 61257,
    IDS_HELP_CLEAR = 61258,
    IDS_HELP_QUIT = 61259,
    IDS_HELP_EMPTY_CELL = 61260,
    IDS_HELP_CANCEL = 61261,
    IDS_HELP_DROP = 61262,
    IDS_HELP_NOT_HERE = 61263,
    IDS_HELP_POINT = 61264,
    IDS_HELP_NOT_SELECTABLE = 61265,
    IDS_HELP_SWITCH_OFF = 61266,
    IDS_HELP_METERS = 61267,
    IDS_HELP_PICK = 61272,
    IDS_HELP_SYMBOLS = 61273,
    IDS_QUIT_QUESTION = 61280,
    IDS_CLEAR_QUESTION = 61281,
    IDS_MENU_SAVE = 61282,
    IDS_MENU_LOAD = 61283,
    // Not in the original table: shown when a bitmap of the program cannot be
    // loaded, before the program ends.
    IDS_RESOURCE_FAILED = 61290,
};

// The text of an id; empty when the table has none (loading "fails").
const std::string& LoadString(int id);

} // namespace simulations::solvend
