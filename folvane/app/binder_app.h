#pragma once
// Ce_fovinaApp: one binder process. Start-up decides whether one more binder
// may run (the instance mutexes weighed against the free memory), refuses a
// screen narrower than 1024 pixels, reads the command line (nothing, a
// ".qvx" binder, the session file of a restart, or a start command), makes
// the document and the work folders, opens the main frame and the binder it
// was given. Exit frees the document, removes this process's work folder
// and, for the last binder, the shared work root, and in restart mode hands
// the login to a new editor process through the session file. The
// application is what the document calls back (DocumentHost).

#include "folvane/app/frame/main_frame.h"
#include "folvane/app/server/folder_dialog_client.h"
#include "folvane/app/start/application_state.h"
#include "folvane/app/start/instance_limit.h"
#include "folvane/app/start/start_data.h"
#include "folvane/document/file/document_messages.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/sound/mci_sound.h"
#include "platform/named_mutex.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace folvane {

class AttachmentDialogs;
class CanvasBitmapPool;
class MciSound;
class CPageDocument;
class FileCommands;
class PageThumbnailCache;

// What start-up asks of the machine; tests give their own.
struct SystemProbe {
    MemoryProbe freeMemoryMiB;
    std::function<ScreenInfo()> screen;
    std::function<std::time_t()> now;
    // The per-user state folder standing in for the program folder.
    std::function<std::string()> stateFolder;
    // The program a restart starts: this one.
    std::function<std::string()> program;

    static SystemProbe Real();
    static ScreenInfo PrimaryScreen();
};

class Ce_fovinaApp : public DocumentHost {
public:
    explicit Ce_fovinaApp(SystemProbe probe = SystemProbe::Real());
    ~Ce_fovinaApp() override;
    Ce_fovinaApp(const Ce_fovinaApp&) = delete;
    Ce_fovinaApp& operator=(const Ce_fovinaApp&) = delete;

    // True when the main window is up; false, after the message that says
    // why, when the process is to end.
    bool InitInstance(const std::string& commandLine);
    // The exit steps for what start-up made; the exit code.
    int ExitInstance();

    ApplicationState& State() { return state_; }
    CMainFrame* MainFrame() const { return frame_.get(); }
    FileCommands* Files() const { return fileCommands_.get(); }
    CPageDocument* Document() const { return document_.get(); }
    DocumentContext& Context() { return context_; }
    const FolderDialogClient& FolderDialog() const { return folderDialog_; }
    int InstanceNumber() const { return instance_.Number(); }
    // The binder's one sound player, on the output chosen at its start.
    MciSound& Sound() { return sound_; }
    bool HoldsRestartMutex() const { return restartMutex_.owned(); }

    // DocumentHost.
    void RefreshAll() override;
    void ShowPage(int page) override;
    void SubmitStudyResult(int status) override;
    void LoadKyozai(CPageData& page, int pageNumber) override;

private:
    bool WeighInstances();
    void WaitForViewerWindows();
    bool MakeWorkFolder();
    void TakeStartData(StartMode mode);
    void OpenStartBinder(StartMode mode, const std::string& path);
    void OpenBinder(const std::string& path);
    void StartNextEditor();
    // The frame, the document and its pool, in that order.
    void ReleaseDocument();
    // The viewer of a viewer start file, played to its end.
    void RunViewer(const std::string& path);

    SystemProbe probe_;
    // The document's own messages go to message boxes.
    ScopedDocumentMessageSink messageSink_;
    ApplicationState state_;
    // What the document is given: this application as its host, the main
    // window, its caret and the editor-wide values.
    DocumentContext context_;
    InstanceMutex instance_;
    platform::NamedMutex restartMutex_;
    FolderDialogClient folderDialog_;
    MciSound sound_;
    std::unique_ptr<CanvasBitmapPool> pool_;
    std::unique_ptr<PageThumbnailCache> thumbnails_;
    std::unique_ptr<CPageDocument> document_;
    std::unique_ptr<AttachmentDialogs> attachments_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<FileCommands> fileCommands_;
    bool workFolderMade_ = false;
};

} // namespace folvane
