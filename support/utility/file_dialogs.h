#pragma once
// The file dialogs of the utility object: the save and open dialogs shown
// without an owner window. A scripted run answers them from the environment
// instead, so that no run waits for a user: VALTO_FILEDIALOG_ANSWERS holds
// one answer a line, each a path (UTF-8) or an empty line for "cancelled";
// once the answers are used up, every dialog counts as cancelled.

#include <functional>
#include <string>
#include <vector>

namespace support::utility {

struct FileDialogRequest {
    bool save = false;
    std::string fileName;      // pre-filled name (UTF-8, no folder), save dialogs only
    std::string defaultSuffix; // "txt", "csv"
    // Each as the dialog lists it, the pattern in parentheses at the end:
    // "CSV ファイル(*.csv)" (UTF-8).
    std::vector<std::string> filters;
};

struct FileDialogAnswer {
    enum Outcome { Chosen, Cancelled, Failed };
    Outcome outcome = Cancelled;
    std::string path; // UTF-8, when chosen
};

using FileDialog = std::function<FileDialogAnswer(const FileDialogRequest&)>;

// A modal Qt file dialog (the library's own, not the platform's native one);
// a save dialog opens in the user's documents folder (the home folder when
// there is none). Failed in a host that has no QApplication.
FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& request);

// The scripted answers when VALTO_FILEDIALOG_ANSWERS is set, else the Qt
// dialog.
FileDialogAnswer ShowFileDialog(const FileDialogRequest& request);

} // namespace support::utility
