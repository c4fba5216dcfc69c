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
// All operations run on the user-interface thread. The controller is the
// facade the nodes, views and frame call; it forwards to the operation
// classes of ops/ (navigation, command states, the list pane, folder
// operations) and holds the parts of the run.

#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/core/instance_area.h"
#include "dokubox/model/core/listener.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/command_states.h"
#include "dokubox/model/ops/delete_job.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/ops/navigation.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/model/ops/transfer/drop_in.h"
#include "dokubox/model/profile/user_profile.h"
#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/home_folder_request.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "dokubox/server/util/debug_log.h"

#include <QIcon>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QWidget;

namespace dokubox {

// The start-command values the controller keeps (code page 932 texts).
struct StartValues {
    std::string serverUrl;   // "ServerURL": the school server's base address
    std::string schoolName;  // "SchoolName": the tree's top node
    std::string userId;      // "UserID"
    std::string requestId;   // "RequestID"
    std::string saveLoad;    // "SaveLoad": "Save" or "Load"
    int schoolId = 0;        // "SchoolID"
    int serverType = 0;      // "ServerType": 1 and 2 select the municipality folder's form
    int groupId = 0;         // "GroupID": the municipality number
    int mode = 0;            // "Mode": 0 normal, 3 the binder chooses a place, else exercise
    ScriptUrls scripts;      // "CgiURL"
    std::string davRootName; // empty stands for "dav"
};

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
    void SetStartValues(const StartValues& values) { start = values; }
    const StartValues& GetStartValues() const { return start; }
    // The frame's window owns the dialogs of the server requests; the frame
    // itself shows the boxes and runs the jobs.
    void SetOwnerWindow(QWidget* window) { ownerWindow = window; }
    QWidget* GetOwnerWindow() const override { return ownerWindow; }
    void SetFrame(IFrameWindow* window) { frame = window; }
    IFrameWindow* GetFrame() const { return frame; }
    void SetTreeView(IFolderTreeView* view) { treeView = view; }
    IFolderTreeView* GetTreeView() const { return treeView; }
    void SetListView(IFileListView* view) { listView = view; }
    IFileListView* GetListView() const { return listView; }
    void SetSplitter(IPaneSplitter* pane) { splitter = pane; }
    IPaneSplitter* GetSplitter() const { return splitter; }
    // Builds the node icons; needs a QGuiApplication.
    void LoadIcons();
    const CNodeImageList& GetSmallIcons() const { return smallIcons; }
    const CNodeImageList& GetLargeIcons() const { return largeIcons; }
    // "UserType", "LoginID", "LoginPass", "UserName", "Grade", "ClassID".
    // Hands the profile's WebDAV credentials to the session; with a tree
    // already built, rebuilds it for the new user.
    bool SetUserProfile(const std::string& userType, const std::string& loginId,
                        const std::string& loginPass, const std::string& userName,
                        const std::string& grade, const std::string& classId);
    void SetRootNode(CFolderNode* node) { rootNode = node; }
    CFolderNode* GetRootNode() const { return rootNode.Get(); }
    void SetHomeNode(CFolderNode* node) { homeNode = node; }
    CFolderNode* GetHomeNode() const { return homeNode.Get(); }

    // --- queries
    std::string GetRootName() const;    // "SchoolName", or "ルート" when empty
    std::string GetDavRootName() const; // "dav" unless set
    int GetSchoolId() const override { return start.schoolId; }
    int GetMode() const { return start.mode; }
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
    std::uint8_t GetCommandStates() const { return commandStates.Get(); }
    bool CurrentFolderExists(const CFolderNode* node) {
        return navigation.CurrentFolderExists(node);
    }
    bool IsTreeShown() const { return navigation.IsTreeShown(); }

    // --- navigation and refresh (ops/navigation.h)
    bool SelectTreeItem(TreeItem item) { return navigation.SelectTreeItem(item); }
    void GoToParentFolder() { navigation.GoToParentFolder(); }
    bool GoToHomeFolder() { return navigation.GoToHomeFolder(); }
    void ToggleFolderTree() { ShowTree(!IsTreeShown()); }
    void ShowTree(bool show) { navigation.ShowTree(show); }
    bool RefreshCurrentFolder() { return navigation.RefreshCurrentFolder(); }
    void RefreshIfCurrent(CFolderNode* node) { navigation.RefreshIfCurrent(node); }
    void RedrawTree();
    bool DeleteTreeItem(TreeItem item);
    void AutoScrollForDrag(IDragScrollTarget& target, unsigned x, unsigned y) const {
        CNavigation::AutoScrollForDrag(target, x, y);
    }
    // Touches the toolbar only when the command states changed.
    void UpdateCommandUI(ICommandToolbar& toolbar) { commandStates.UpdateToolbar(toolbar); }

    // --- the list pane's nodes (ops/list_pane.h, view_interfaces.h)
    void ClearListPane() { listPane.Clear(); }
    void SetListPaneFolder(CFolderNode* node) { listPane.SetFolder(node); }
    CFolderNode* GetListPaneFolder() const { return listPane.GetFolder(); }
    int AdoptListPaneNode(std::unique_ptr<CFolderNode> node) {
        return listPane.Adopt(std::move(node));
    }
    void SetListColumnMode(int mode) { listPane.SetColumnMode(mode); }
    void SetListImageSource(int source) { listPane.SetImageSource(source); }

    // --- folder operations (ops/folder_ops.h, ops/delete_job.h)
    void CreateSubfolder() { folderOps.CreateSubfolder(); }
    bool SaveHomeFolder(CFolderNode* node) { return folderOps.SaveHomeFolder(node); }
    // Loads the home setting and points the home node at it (refreshed
    // quietly, its item expanded with `expand`); on failure the home node
    // shows nothing.
    bool ReloadHomeFolder(bool expand) { return folderOps.ReloadHomeFolder(expand); }
    bool DeleteSelection(const CNodeList& nodes, int* started) {
        return deleteJob.DeleteSelection(nodes, started);
    }
    bool ShowProperties(CFolderNode* node, bool fromFileList) {
        return folderOps.ShowProperties(node, fromFileList);
    }
    bool GetTemplateFlag(const std::string& url, int* isTemplate) {
        return folderOps.GetTemplateFlag(url, isTemplate);
    }
    bool SetTemplateFlag(const std::string& url, int on) {
        return folderOps.SetTemplateFlag(url, on);
    }
    static bool ParseInstanceFolderName(const std::string& name, int* number) {
        return CInstanceArea::ParseFolderName(name, number);
    }
    // Message boxes owned by the main frame (formats and values in CP932).
    void ShowInfo(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ShowWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // 6 (Yes) or 7 (No); a default answer of 6 makes Yes the default button.
    int Confirm(const std::string& caption, int defaultAnswer, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // The resource room's registration settings ("資料室の登録設定") over the
    // frame, with the binder titles of the last paste (IFrameWindow); 1 when
    // the lists were filled, 2 when the user cancelled or without a frame.
    int RunRegisterFlow(const std::vector<IdNameRecord>& items,
                        std::vector<ResourceRoomItem>& records,
                        std::vector<std::string>& keywordTexts, bool& perFile) {
        return frame != nullptr
                   ? frame->RunRegisterFlow(items, pasteTitles, records, keywordTexts, perFile)
                   : 2;
    }

    // Files are opened by the shell and handed over by the retrieve request;
    // the nodes call these.
    bool OpenServerFile(CFolderNode* node);
    bool HandOverSelectedFile(CFolderNode* node);

    // --- copy and paste (ops/transfer/clipboard_ops.h)
    bool CopySelection(const CNodeList& nodes) { return clipboardOps.CopySelection(nodes); }
    bool Paste() { return clipboardOps.Paste(); }
    bool CanPaste() const { return clipboardOps.CanPaste(); }
    // Whether the clipboard's items may be pasted onto the paste target.
    bool CanPasteHere() const { return clipboardOps.CanPasteHere(); }
    CFolderNode* GetPasteTargetNode() const { return clipboardOps.GetPasteTargetNode(); }

    // --- drags out and drops in (ops/transfer/drag_out.h, drop_in.h)
    // source: the pane's widget the drag starts from.
    bool BeginDrag(QObject* source, const CNodeList& nodes, int* effect) {
        return dragOut.BeginDrag(source, nodes, effect);
    }
    void RenderDragData() { dragOut.RenderDragData(); }
    CDragOut& GetDragOut() { return dragOut; }
    DragOutState& GetDragOutState() { return dragOut.State(); }
    void OnDragEnter(const QMimeData* data) { dropIn.OnDragEnter(data); }
    void OnDragOver(int x, int y, int* effect, const QMimeData* data) {
        dropIn.OnDragOver(x, y, effect, data);
    }
    void OnDragLeave() { dropIn.OnDragLeave(); }
    void OnDrop(int x, int y, int* effect, const QMimeData* data) {
        dropIn.OnDrop(x, y, effect, data);
    }

    // --- folder-kind list (core/folder_kind_list.h)
    void LoadFolderKindTable(std::span<const FolderKindInfo> table) { folderKinds.Load(table); }
    // The records under `parentKind` that the user may see.
    void ListFolderKinds(int parentKind, std::vector<FolderKindInfo>& out) const {
        folderKinds.List(parentKind, profile, start.serverType, out);
    }
    void SetFolderKindName(int kind, const std::string& name) { folderKinds.SetName(kind, name); }
    const std::vector<FolderKindInfo>& GetFolderKinds() const { return folderKinds.All(); }

    // --- owned parts
    CUserProfile& GetProfile() { return profile; }
    const CUserProfile& GetProfile() const { return profile; }
    CDavSession& GetDavSession() { return davSession; }
    CDebugLog& GetLog() override { return log; }
    CHomeFolderRequest& GetHomeRequest() { return homeRequest; }

    // --- what the server-script requests take from their owner
    std::string GetServerUrl() const override { return start.serverUrl; }
    void GetLoginCredentials(std::string& userName, std::string& password) const override;
    int GetKadaiId() const override { return profile.GetKadaiId(); }
    std::string GetResourceRoomScriptUrl() const override { return start.scripts.resourceRoom; }
    std::string GetUserScriptUrl() const override { return start.scripts.userDirectory; }
    std::string GetHomeScriptUrl() const override { return start.scripts.home; }
    service::ProxySettings GetScriptProxy() const override { return davSession.Proxy(); }
    // Runs a job behind the frame's progress dialog; 2 without a frame.
    int RunJob(const std::string& caption, int animationId, const Job& job) override;
    CCryptComponent& GetCrypt() { return crypt; }
    const CServerPathBuilder& GetPathBuilder() const { return pathBuilder; }
    int GetInstanceNumber() const { return instance.Number(); }
    const std::string& GetInstanceTempFolder() const { return instance.Folder(); }
    // The instance folder stays when the client ends (it holds the updater's
    // files); otherwise it goes with the controller.
    void KeepInstanceTempFolder() { instance.KeepFolder(); }

    // Set by the shell: the binder got its answer, so no "+CANCELED+" on close.
    bool replySent = false;
    // Set by the list when it opens a folder; read and cleared by the tree.
    bool openedFromList = false;
    // 1: the frame lays out its panes below the toolbar band.
    int toolbarBandShown = 1;
    // The binder titles and the source folder of the last paste or drop.
    std::vector<std::string> pasteTitles;
    std::string pasteSourcePath;

private:
    CInstanceArea instance; // instanceNumber, instanceTempFolder, instanceMutex
    QWidget* ownerWindow = nullptr;
    IFrameWindow* frame = nullptr;
    IFolderTreeView* treeView = nullptr;
    IFileListView* listView = nullptr;
    IPaneSplitter* splitter = nullptr;
    CNodeImageList smallIcons{16};
    CNodeImageList largeIcons{32};
    CFolderKindList folderKinds;
    CHomeFolderRequest homeRequest{this};
    CDebugLog log;
    CNodeRef homeNode;
    CNodeRef rootNode;
    CUserProfile profile;
    StartValues start;
    CDavSession davSession;
    CServerPathBuilder pathBuilder;
    CCryptComponent crypt;
    // The operations; declared last, as they use the parts above. The list
    // pane's nodes go first, before the parts they might still look at.
    CNavigation navigation{*this};
    CCommandStates commandStates{*this};
    CFolderOps folderOps{*this};
    CDeleteJob deleteJob{*this};
    CClipboardOps clipboardOps{*this};
    CDragOut dragOut{*this};
    CDropIn dropIn{*this};
    CListPane listPane{*this};
};

} // namespace dokubox
