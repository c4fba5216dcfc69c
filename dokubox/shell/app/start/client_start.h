#pragma once
// The folder client's start before any window exists: the start command
// read and checked, its values stored in the controller, the profile filled
// with the WebDAV login, the WebDAV session set up, and what the frame does
// in the mode of the run. Needs no window, so it is tested on its own; the
// frame carries out what it decides (CFolderFrame::Create).

#include "platform/window_directory/window_directory.h"

#include <string>

namespace dokubox {

class CFolderController;

struct ClientStart {
    // The number of the first required key the start command lacks (the
    // start stops with `stopMessage`); -1 when every one is there.
    int missingKey = -1;
    std::string stopMessage; // "起動コマンドが不正です。(N)" (code page 932)
    // Why no start file can be read at all, for the developer (ASCII): the
    // cipher component is missing. Empty when it is at hand or the start
    // went on.
    std::string cipherProblem;
    // The window's title (code page 932): the program's in a normal start,
    // "サーバーへほぞん" or "サーバーからひらく" after SaveLoad otherwise.
    std::string title;
    bool acceptsDrops = false; // only a normal start (mode 0) takes drops
    // Mode 3: the binder's window ("HWND"), to be told the frame's handle
    // ("+HWND+") before the views exist; 0 for none.
    platform::WindowHandle binderWindow = 0;
    bool showHomeButton = false; // the user has an assignment number ("KadaiID")

    bool Stopped() const { return missingKey >= 0; }
};

// "ヴァルト　カルミナ　ソレイユ　ドクボックス　Version 3.1.1" (code page 932).
const std::string& MainTitleText();

// Where the program lies: its own folder (the cipher component and the tool
// that registers it) and the folder the version check leaves the kick file
// in (the program folder, or its stand-in when that is not writable).
struct ProgramFolders {
    std::string program;
    std::string kickFile;
};

// Reads the start file that `commandLine` names (removing the kick file),
// checks its keys and stores the values read in the controller, those
// before a missing key too, with every parameter of the file: the
// controller is their one holder for the run. Unless the start stops, fills
// the profile (the WebDAV login first, the assignment number last) and sets
// up the WebDAV session of "ServerURL".
ClientStart StartFolderClient(CFolderController& controller, std::string commandLine,
                              const ProgramFolders& folders);

} // namespace dokubox
