#pragma once
// ServerHandOff: opening and saving binders on the school server through
// the folder client. It writes the hand-off file (the start parameters and
// what this hand-off asks), starts the program the registry associates with
// ".ksrkdb" with the file's path as its one argument, and waits in the
// folder-client wait dialog for the answers the client sends to the main
// frame (WM_COPYDATA): its window, a chosen location or its cancel; a
// client that ends unanswered ends the wait as a cancel. A
// location is then uploaded to or downloaded from through the folder-dialog
// library; after an upload the client's window is hidden before the binder
// says it saved. Answers are taken only from the process this hand-off started
// (or one it started), and a location only while the wait runs; anything
// else is refused and logged. The hand-off file, which carries the
// passwords, is private to the user and removed when the wait ends.

#include "folvane/app/dialogs/folder_client_wait_dialog.h"
#include "platform/window_directory/window_host.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace folvane {

class CMainFrame;
class CPageDocument;
class FolderDialogClient;
struct ApplicationState;

class ServerHandOff {
public:
    ServerHandOff(CMainFrame& frame, CPageDocument& document, ApplicationState& app,
                  const FolderDialogClient& library);
    ~ServerHandOff();
    ServerHandOff(const ServerHandOff&) = delete;
    ServerHandOff& operator=(const ServerHandOff&) = delete;

    // The server open (save false) or save: until the folder client has
    // answered or the user gave up waiting.
    void Start(bool save);
    // The overwrite of a document whose location is on the server.
    void Overwrite();

    // The frame's WM_COPYDATA: 1 when the answer was refused, else 0.
    std::int64_t OnCopyData(const platform::ReceivedMessage& message);

    CDXwaitDlg& WaitDialog() { return waitDialog_; }
    // The process the last hand-off started (0 before the first).
    pid_t FolderClientProcess() const { return folderClient_; }
    // The hand-off file of this process.
    std::string HandOffFile() const;

private:
    bool StartFolderClient(bool save);
    bool FromFolderClient(pid_t sender) const;
    // The four values every library call needs; false when one is missing.
    bool LoginValues(std::string& serverUrl, std::string& authId, std::string& authPass,
                     std::string& userName) const;
    // The document saved in the work folder under the location's file name;
    // false, after the message, when it could not be.
    bool SaveLocalCopy(const std::string& location, std::string& local);
    void SaveToLocation(const std::string& location, bool templateFlag);
    // After a server save: the folder client's window in its save mode is
    // hidden, or "失敗" is told when there is none.
    void HideSavingFolderClient();
    void OpenFromLocation(const std::string& location);
    void FailSave();

    CMainFrame& frame_;
    CPageDocument& document_;
    ApplicationState& app_;
    const FolderDialogClient& library_;
    CDXwaitDlg waitDialog_;
    pid_t folderClient_ = 0;
};

} // namespace folvane
