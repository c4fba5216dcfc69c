#pragma once
// The folder client's central object. Exactly one exists for the run: the
// main frame holds it. It keeps the start values, the instance temporary
// folder and its mutex, the WebDAV session, the debug log, the user profile,
// the folder-kind list, the server path builder, the cipher component, the
// views it drives and the handles of the tree's top node and the home node.
//
// Set-up order (the frame's window creation): SetStartValues,
// SetUserProfile (after the profile's WebDAV credentials are set),
// LoadIcons, SetOwnerWindow / SetTreeView / SetListView / SetSplitter,
// Initialize, then the frame inserts a CRootNode named GetRootName() into
// the tree, calls SetRootNode, selects it and calls RefreshCurrentFolder.
// All operations run on the user-interface thread.
//
// The controller's own operations are those of the folder tree: set-up,
// navigation and the refresh of the current folder, the home folder, the
// command states and the node icons. The operations of the other areas live
// in the parts that carry them out, which the controller owns and hands out
// under their own names: the folder operations (GetFolderOps), the deletion
// (GetDeleteJob), copy and paste (GetClipboard), drags out (GetDragOut) and
// drops in (GetDropIn), the file list's own nodes (GetListPane), the folder
// kinds (GetFolderKinds); so do the session, the profile, the log, the home
// request and the path builder. This header brings none of them: include
// the header of the part you use.

#include "dokubox/model/core/listener.h"
#include "dokubox/model/core/start_values.h"
#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/server/scripts/script_request_owner.h"

#include <cstdint>
#include <memory>
#include <string>

class QIcon;

namespace dokubox {

class CClipboardOps;
class CDavSession;
class CDeleteJob;
class CDragOut;
class CDropIn;
class CFolderKindList;
class CFolderOps;
class CHomeFolderRequest;
struct HomeFolderInfo;
class CListPane;
class CNodeImageList;
class CServerPathBuilder;

// Command-state bits of GetCommandStates.
enum COMMAND_STATE : std::uint8_t {
    CMD_CAN_COPY = 0x01,
    CMD_CAN_PASTE = 0x02,
    CMD_CAN_DELETE = 0x04,
    CMD_CAN_RENAME = 0x08,
    CMD_CAN_NEW_FOLDER = 0x10,
    CMD_CAN_SAVE_HERE = 0x20,
};

// Command ids of the frame, toolbar and menus.
enum FolderCommand {
    ID_NEW_FOLDER = 32768,
    ID_OPEN = 32769,
    ID_DELETE = 32770,
    ID_PROPERTIES = 32771,
    ID_RENAME = 32772,
    ID_COPY = 32774,
    ID_PASTE = 32775,
    ID_PARENT_FOLDER = 32785,
    ID_TOGGLE_TREE = 32787,
    ID_SAVE_HERE_MENU = 32798,
    ID_SAVE_HERE = 32799,
};

class CFolderController : public CListenerSubject, public IScriptRequestOwner {
public:
    CFolderController();
    ~CFolderController() override;

    // --- set-up
    // Claims the instance number and folder, then loads the folder-kind list
    // (BinderKindTable in mode 3). False when the temporary folder cannot be
    // set up; the kind list is loaded all the same.
    bool Initialize();
    void SetStartValues(const StartValues& values);
    const StartValues& GetStartValues() const;
    // The main frame: it shows the boxes and runs the jobs and server calls.
    void SetOwnerWindow(IFrameWindow* window);
    IFrameWindow* GetOwnerWindow() const;
    void SetTreeView(IFolderTreeView* view);
    IFolderTreeView* GetTreeView() const;
    void SetListView(IFileListView* view);
    IFileListView* GetListView() const;
    void SetSplitter(IPaneSplitter* pane);
    IPaneSplitter* GetSplitter() const;
    // Builds the node icons; needs a QGuiApplication.
    void LoadIcons();
    // The node icons at 32 x 32 (large) or 16 x 16.
    const CNodeImageList& GetNodeIcons(bool large) const;
    // "UserType", "LoginID", "LoginPass", "UserName", "Grade", "ClassID".
    // Hands the profile's WebDAV credentials to the session; with a tree
    // already built, rebuilds it for the new user.
    bool SetUserProfile(const std::string& userType, const std::string& loginId,
                        const std::string& loginPass, const std::string& userName,
                        const std::string& grade, const std::string& classId);
    void SetRootNode(CFolderNode* node);
    void SetHomeNode(CFolderNode* node);
    CFolderNode* GetHomeNode() const;

    // --- queries
    std::string GetRootName() const;    // "SchoolName", or "ルート" when empty
    std::string GetDavRootName() const; // "dav" unless set
    int GetSchoolId() const override;
    int GetMode() const;
    // The folder the list shows: the tree's selected node.
    CFolderNode* GetCurrentFolder() const;
    // The tree's selected node when the tree has the focus; the first
    // selected list item when the list has it (with `fallback`, the tree's
    // node when none is selected); null otherwise.
    CFolderNode* GetFocusedNode(bool fallback) const;
    TreeItem GetTreeSelection() const;
    // fromList false: the large node icon of the collapsed tree state; true:
    // the icon the list pane shows for the node.
    QIcon GetNodeIcon(const CFolderNode* node, bool fromList) const;
    std::uint8_t GetCommandStates() const;
    // False only when the server says the folder is gone (fixed places are
    // never asked about).
    bool CurrentFolderExists(const CFolderNode* node);
    bool IsTreeShown() const;
    // This instance's temporary folder, without a trailing "/"; empty when
    // none could be claimed.
    const std::string& GetInstanceTempFolder() const;
    // The instance folder stays when the client ends (it holds the updater's
    // files); otherwise it goes with the controller.
    void KeepInstanceTempFolder();

    // --- navigation and refresh
    bool SelectTreeItem(TreeItem item);
    void GoToParentFolder();
    bool GoToHomeFolder();
    void ToggleFolderTree();
    void ShowTree(bool show);
    // Lists the current folder again; a folder the server no longer has
    // gives way to its parent.
    bool RefreshCurrentFolder();
    void RefreshIfCurrent(CFolderNode* node);
    void RedrawTree();
    bool DeleteTreeItem(TreeItem item);
    void AutoScrollForDrag(IDragScrollTarget& target, unsigned x, unsigned y) const;
    // Touches the toolbar only when the command states changed.
    void UpdateCommandUI(ICommandToolbar& toolbar);

    // --- the home folder
    // Loads the home setting and points the home node at it (refreshed
    // quietly, its item expanded with `expand`); on failure the home node
    // shows nothing.
    bool ReloadHomeFolder(bool expand);
    // Its two steps, for a start that asks before the tree exists: the
    // setting asked of the server, then the home node pointed at what came
    // (nullptr: the ask failed).
    bool LoadHomeFolder(HomeFolderInfo& info);
    bool ShowHomeFolder(const HomeFolderInfo* loaded, bool expand);
    // Stores a place that others can see as the user's home; the text of
    // the refusal otherwise.
    bool SaveHomeFolder(CFolderNode* node);

    // --- message boxes owned by the main frame (formats and values in CP932)
    void ShowInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ShowWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // 6 (Yes) or 7 (No); a default answer of 6 makes Yes the default button.
    // Without a frame to ask, the answer is No.
    int Confirm(const std::string& caption, int defaultAnswer, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // --- files the user opens: shown by the shell (mode 0) or handed over
    // to the program that started the client (the nodes call these)
    bool OpenServerFile(CFolderNode* node);
    bool HandOverSelectedFile(CFolderNode* node);

    // --- jobs and server calls behind the frame's dialogs; 2 without a frame
    int RunJob(const std::string& caption, int animationId, const Job& job) override;
    int RunServerCall(const std::string& message, int animationId, const ServerCall& call) override;

    // --- the parts
    CFolderOps& GetFolderOps() const;    // new folder, properties, template mark
    CDeleteJob& GetDeleteJob() const;    // deleting the selection
    CClipboardOps& GetClipboard() const; // copy and paste, the last paste's origin
    CDragOut& GetDragOut() const;        // drags out and their state
    CDropIn& GetDropIn() const;          // drops into the tree and the list
    CListPane& GetListPane() const;      // the file list's nodes, columns, images
    CFolderKindList& GetFolderKinds() const;
    CUserProfile& GetProfile() const;
    CDavSession& GetDavSession() const;
    CDebugLog& GetLog() override;
    CHomeFolderRequest& GetHomeRequest() const;
    const CServerPathBuilder& GetPathBuilder() const;

    // --- marks of the shell
    // The binder got its answer, so the frame sends no "+CANCELED+" on close.
    bool IsReplySent() const;
    void SetReplySent();
    // Set by the list when it opens a folder; read and cleared by the tree.
    bool IsOpenedFromList() const;
    void SetOpenedFromList(bool fromList);

private:
    // What the server-script requests take from their owner.
    IClientBoxes& GetBoxes() override;
    const service::ServerAddress& GetServer() const override;
    void GetLoginCredentials(std::string& userName, std::string& password) const override;
    int GetKadaiId() const override;
    std::string GetResourceRoomScriptUrl() const override;
    std::string GetUserScriptUrl() const override;
    std::string GetHomeScriptUrl() const override;
    service::ProxySettings GetScriptProxy() const override;

    // The members of the run (folder_controller.cpp).
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace dokubox
