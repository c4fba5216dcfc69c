#pragma once
// The main window of the folder client: the band of the toolbar pane at the
// top, the splitter with the folder tree (left) and the file list (right),
// and the status bar. The frame owns the one CFolderController of the run;
// it keeps no state of its own beyond its child windows and its entry in the
// window directory, through which other programs reach it.
//
// Member order matters: the controller is declared first, so that it is the
// last to go, and the destructor takes the views down explicitly before any
// member, so every listener detaches from a living controller.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/view_interfaces.h"
#include "platform/window_directory/window_host.h"

#include <QMainWindow>
#include <QSplitter>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace dokubox {

struct ClientStart;
class CFileListView;
class CFolderToolbarPane;
class CFolderTreeView;

// The splitter of the two panes; the left one keeps its width on resizes.
class CFolderSplitter : public QSplitter, public IPaneSplitter {
public:
    explicit CFolderSplitter(QWidget* parent);
    bool IsRightPaneAlone() const override;
    void SetRightPaneAlone(bool alone) override;
};

// Window messages the frame answers besides WM_CLOSE and WM_SHOWWINDOW
// (platform::kWmShowWindow).
inline constexpr std::uint32_t kWmCommand = 0x0111;           // wParam: the command id
inline constexpr std::uint32_t kWmStartUpdate = 0x0400 + 100; // WM_START_UPDATE

class CFolderFrame : public QMainWindow, public IFrameWindow {
public:
    // A controller may be handed in (tests); by default the frame makes its own.
    explicit CFolderFrame(std::unique_ptr<CFolderController> controller = nullptr);
    ~CFolderFrame() override;

    // The creation sequence: reads and checks the start command named by
    // `commandLine`, fills the profile, sets up the WebDAV session, enters
    // the window directory (announcing itself to the binder in mode 3),
    // builds the panes, lists the root and starts the command-state timer.
    // False, after the numbered message, when a required start value is
    // missing; the program then ends.
    bool Create(std::string commandLine);

    CFolderController& Controller() { return *controller; }
    CFolderTreeView* TreeView() const { return tree; }
    CFileListView* ListView() const { return list; }
    CFolderSplitter* Splitter() const { return splitter; }
    CFolderToolbarPane* ToolbarPane() const { return toolbarPane; }
    QTimer* CommandTimer() const { return commandTimer; }
    // The frame's handle in the window directory; 0 before Create and after closing.
    platform::WindowHandle WindowHandle() const { return window.handle(); }

    // The frame's commands (toolbar, other programs).
    void OnCommand(int command);
    // Timer 3: the toolbar's commands follow the command states.
    void OnTimer();
    // WM_CLOSE: the close of the main window, with its wParam. In search
    // mode, unless the binder has its answer or asks with 0xFFFFFFFF, the
    // user is asked first and the binder told "+CANCELED+". False when the
    // window stays open.
    bool OnClose(std::uint64_t wParam);
    bool IsClosed() const { return closed; }
    // What ends the program once the frame has closed (the application's
    // event loop in the program; tests leave it empty).
    void SetQuitHandler(std::function<void()> handler) { quitHandler = std::move(handler); }

    static QString MainTitle();

    // IFrameWindow: the controller's boxes, jobs and painting.
    void ShowInfo(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    int Confirm(const std::string& caption, int defaultAnswer, const std::string& text) override;
    int RunJob(const std::string& caption, int animationId, const Job& job) override;
    int RunServerCall(const std::string& message, int animationId, const ServerCall& call) override;
    bool HoldPainting() override;
    void ResumePainting() override;
    int ShowProperties(CFolderNode* node, bool fromFileList) override;
    bool HandOverSelectedFile(CFolderNode* node) override;
    bool OpenServerFile(CFolderNode* node) override;
    // The registration settings ("資料室の登録設定"), modal over the frame.
    int RunRegisterFlow(const std::vector<IdNameRecord>& items,
                        const std::vector<std::string>& titles,
                        std::vector<ResourceRoomItem>& records,
                        std::vector<std::string>& keywordTexts, bool& perFile) override;

    // WM_START_UPDATE: the version check; when newer files were put in place
    // or left to the updater, the updater is started and the frame closes.
    void OnStartUpdate();
    // The updater of the program folder, started without arguments.
    static bool StartUpdater();

protected:
    void closeEvent(QCloseEvent* event) override;

protected:
    // The drop target of the window (mode 0 only): the controller decides
    // for the tree and the list.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The frame's bars and panes, attached to the controller.
    void BuildFrame(const ClientStart& start);
    void BuildPanes();
    // Runs a step of the start when it has not run yet (Create hands the
    // frame's making and the session's start to the home setting's box).
    static void RunPending(std::function<void()>& step);
    // Whether the root's listing will make a home node.
    bool RootListsHome() const;
    void OpenWindowEntry();
    // A close asked for by another program: the close the user makes, with
    // the message's wParam.
    void RequestClose(std::uint64_t wParam);
    void OnHome();
    // Copy and delete go to the pane that has the keyboard focus.
    void RouteToFocusedPane(int command);

    std::unique_ptr<CFolderController> controller; // first: destroyed last
    platform::WindowHost window;
    CFolderToolbarPane* toolbarPane = nullptr;
    CFolderSplitter* splitter = nullptr;
    CFolderTreeView* tree = nullptr;
    CFileListView* list = nullptr;
    QTimer* commandTimer = nullptr;
    std::function<void()> pendingBuild;
    std::function<void()> pendingSessionStart; // run on the first job's thread
    std::function<void()> quitHandler;
    std::uint64_t closeWParam = 0;
    bool toolbarShown = true;
    bool closing = false;
    bool closed = false;
    bool updating = false; // the version check's dialog is up
};

} // namespace dokubox
