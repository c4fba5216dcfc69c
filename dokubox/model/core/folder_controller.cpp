/*
 * Keeps the state of one client run in a single Parts object and passes most calls on to the part
 * that does the work. The frame, tree, list and splitter are plain pointers set from outside, so
 * calls that need them test for null and fall back to a fixed answer. Tree operations go through
 * the navigation part, file work through the operation parts, and boxes, jobs and server calls
 * through the frame. Start values and the user profile also feed the server-script requests, by
 * way of the private overrides at the end. SetStartValues has to come before Initialize, which
 * picks the folder kinds by the mode.
 */
#include "dokubox/model/core/folder_controller.h"

#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/core/folder_kind_tables.h"
#include "dokubox/model/core/instance_area.h"
#include "dokubox/model/core/server_path_builder.h"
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
#include "dokubox/server/util/debug_log.h"
#include "dokubox/server/util/shell_info.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <QIcon>
#include <cstdarg>

namespace dokubox {

// The members of the run, in the order they are made; the operations last,
// as they use the parts above. The list pane's nodes go first, before the
// parts they might still look at.
struct CFolderController::Parts {
    // C++ makes the members in the order of their declaration, whatever this list says, so a new
    // part belongs below the ones its constructor uses: davSession takes the address of log, which
    // is declared above it. Parts given the controller may keep the reference but must not call
    // back into it here, as its parts pointer is not set until this constructor has returned.
    explicit Parts(CFolderController& c)
        : log("dokubix debug"), homeRequest(&c), davSession(&log), pathBuilder(c), navigation(c),
          commandStates(c), folderOps(c), deleteJob(c), clipboardOps(c), dragOut(c), dropIn(c),
          listPane(c) {}

    // Made first and therefore destroyed last, so the instance folder outlives the other parts
    // while they are torn down.
    CInstanceArea instance; // instanceNumber, instanceTempFolder, instanceMutex
    // The four view pointers are borrowed: Parts never deletes them, and each is null until its
    // setter is called. Whoever destroys a view first has to set its pointer back to null.
    IFrameWindow* ownerWindow = nullptr;
    IFolderTreeView* treeView = nullptr;
    IFileListView* listView = nullptr;
    IPaneSplitter* splitter = nullptr;
    // The numbers are the edge lengths in pixels. LoadIcons fills both lists.
    CNodeImageList smallIcons{16};
    CNodeImageList largeIcons{32};
    // Goes from false to true once; the controller has no call that takes it back.
    bool replySent = false;
    bool openedFromList = false;
    CFolderKindList folderKinds;
    CDebugLog log;
    CHomeFolderRequest homeRequest;
    // Handles, not owners; Get can give null, so the result is tested before use.
    CNodeRef homeNode;
    CNodeRef rootNode;
    CUserProfile profile;
    // The mode, server, names and script addresses are read from here at each call and not copied
    // elsewhere in the controller.
    StartValues start;
    CDavSession davSession;
    CServerPathBuilder pathBuilder;
    CCryptComponent crypt;
    CNavigation navigation;
    CCommandStates commandStates;
    CFolderOps folderOps;
    CDeleteJob deleteJob;
    CClipboardOps clipboardOps;
    CDragOut dragOut;
    CDropIn dropIn;
    CListPane listPane;
};

CFolderController::CFolderController() : parts(std::make_unique<Parts>(*this)) {}

// Defaulted here and not in the header, because unique_ptr needs the full definition of Parts to
// delete it.
CFolderController::~CFolderController() = default;

// The result speaks only of the instance folder. The mode is read once here: a later
// SetStartValues with another mode leaves the loaded folder kinds as they are until Initialize
// runs again.
bool CFolderController::Initialize() {
    const std::optional<std::string> base = CInstanceArea::UserBaseFolder();
    // The test of base comes first, so Claim is not reached, and the empty optional not
    // dereferenced, when there is no base folder.
    const bool claimed = base && parts->instance.Claim(*base);
    // The places do not depend on the instance folder: without it the
    // folders can still be browsed.
    parts->folderKinds.Load(parts->start.mode == 3 ? BinderKindTable() : FolderKindTable());
    return claimed;
}

// Overwrites the stored values in place, so a reference got earlier from GetStartValues or
// GetServer shows the new ones.
void CFolderController::SetStartValues(const StartValues& values) {
    parts->start = values;
}

const StartValues& CFolderController::GetStartValues() const {
    return parts->start;
}

void CFolderController::SetOwnerWindow(IFrameWindow* window) {
    parts->ownerWindow = window;
}

IFrameWindow* CFolderController::GetOwnerWindow() const {
    return parts->ownerWindow;
}

void CFolderController::SetTreeView(IFolderTreeView* view) {
    parts->treeView = view;
}

IFolderTreeView* CFolderController::GetTreeView() const {
    return parts->treeView;
}

void CFolderController::SetListView(IFileListView* view) {
    parts->listView = view;
}

IFileListView* CFolderController::GetListView() const {
    return parts->listView;
}

void CFolderController::SetSplitter(IPaneSplitter* pane) {
    parts->splitter = pane;
}

IPaneSplitter* CFolderController::GetSplitter() const {
    return parts->splitter;
}

void CFolderController::LoadIcons() {
    parts->smallIcons.Load();
    parts->largeIcons.Load();
}

const CNodeImageList& CFolderController::GetNodeIcons(bool large) const {
    return large ? parts->largeIcons : parts->smallIcons;
}

// Works in three steps: fill the profile, pass its WebDAV credentials to the session, then empty
// and reload the tree. At the first start there is no root node or tree yet, and the call ends
// after the second step. A profile that could not be filled does not stop the later steps; it only
// shows in the result.
bool CFolderController::SetUserProfile(const std::string& userType, const std::string& loginId,
                                       const std::string& loginPass, const std::string& userName,
                                       const std::string& grade, const std::string& classId) {
    CUserProfile& profile = parts->profile;
    const bool filled =
        profile.SetFromStartParameters(userType, loginId, loginPass, userName, grade, classId);
    const service::Credentials& auth = profile.GetAuthCredentials();
    // Must come before the refresh below, so that the folders are listed with the new user's
    // credentials.
    parts->davSession.SetCredentials(auth.userName, auth.password);
    CFolderNode* root = parts->rootNode.Get();
    IFolderTreeView* tree = parts->treeView;
    if (root != nullptr && tree != nullptr) {
        // Asks for the first child anew each time, since the item just deleted cannot lead to its
        // sibling. With three children it deletes three times, and the fourth question ends the
        // loop.
        while (const TreeItem child = tree->GetFirstChildItem(root->GetTreeItem())) {
            // If the view refuses, the same child would come back as the first one for ever, so
            // the loop gives up.
            if (!tree->DeleteItem(child)) {
                break;
            }
        }
        RefreshCurrentFolder();
    }
    return filled;
}

// Read again only by SetUserProfile, to find the items to clear for a new user.
void CFolderController::SetRootNode(CFolderNode* node) {
    parts->rootNode = node;
}

void CFolderController::SetHomeNode(CFolderNode* node) {
    parts->homeNode = node;
}

CFolderNode* CFolderController::GetHomeNode() const {
    return parts->homeNode.Get();
}

std::string CFolderController::GetRootName() const {
    const std::string& name = parts->start.schoolName;
    return name.empty() ? platform::sjis("ルート") : name;
}

std::string CFolderController::GetDavRootName() const {
    const std::string& name = parts->start.davRootName;
    return name.empty() ? std::string("dav") : name;
}

int CFolderController::GetSchoolId() const {
    return parts->start.schoolId;
}

int CFolderController::GetMode() const {
    return parts->start.mode;
}

// No current folder is stored: the tree's selection is the only record of it, so selecting another
// item changes the answer at once.
CFolderNode* CFolderController::GetCurrentFolder() const {
    return parts->treeView ? parts->treeView->GetSelectedNode() : nullptr;
}

// The focus decides, and the tree is asked first. The fallback matters only while the list has the
// focus: with nothing selected there, true gives the tree's node and false gives null. With the
// focus in neither view the result is null, even with the fallback.
CFolderNode* CFolderController::GetFocusedNode(bool fallback) const {
    IFolderTreeView* tree = parts->treeView;
    IFileListView* list = parts->listView;
    if (tree != nullptr && tree->HasFocus()) {
        return tree->GetSelectedNode();
    }
    if (list != nullptr && list->HasFocus()) {
        const int selected = list->GetFirstSelectedItem();
        // A negative index means no selection and must not reach GetItemNode. An item without a
        // node is treated like no selection.
        if (CFolderNode* node = selected >= 0 ? list->GetItemNode(selected) : nullptr) {
            return node;
        }
        return fallback ? GetCurrentFolder() : nullptr;
    }
    return nullptr;
}

TreeItem CFolderController::GetTreeSelection() const {
    return parts->treeView ? parts->treeView->GetSelectedItem() : kNoTreeItem;
}

// An icon index has a meaning only within its own image list, so index and list are chosen
// together. The tree's index goes with the node icons; the list's index goes with the system
// images while the list shows file types, and with the node icons otherwise or without a list.
QIcon CFolderController::GetNodeIcon(const CFolderNode* node, bool fromList) const {
    if (node == nullptr) {
        return {};
    }
    if (!fromList) {
        return parts->largeIcons.Icon(node->GetTreeIconIndex(false));
    }
    if (parts->listView != nullptr && parts->listView->GetImageSource() == LIST_IMAGES_FILE_TYPES) {
        return GetSystemImageList(true)->Icon(node->GetIconIndex());
    }
    return parts->largeIcons.Icon(node->GetIconIndex());
}

// The COMMAND_STATE bits added up: copy and delete alone give 0x01 | 0x04 = 0x05.
std::uint8_t CFolderController::GetCommandStates() const {
    return parts->commandStates.Get();
}

bool CFolderController::CurrentFolderExists(const CFolderNode* node) {
    return parts->navigation.CurrentFolderExists(node);
}

bool CFolderController::IsTreeShown() const {
    return parts->navigation.IsTreeShown();
}

const std::string& CFolderController::GetInstanceTempFolder() const {
    return parts->instance.Folder();
}

void CFolderController::KeepInstanceTempFolder() {
    parts->instance.KeepFolder();
}

bool CFolderController::SelectTreeItem(TreeItem item) {
    return parts->navigation.SelectTreeItem(item);
}

void CFolderController::GoToParentFolder() {
    parts->navigation.GoToParentFolder();
}

bool CFolderController::GoToHomeFolder() {
    return parts->navigation.GoToHomeFolder();
}

// Asks the navigation for the present state instead of keeping a flag, so it stays right after a
// direct ShowTree.
void CFolderController::ToggleFolderTree() {
    ShowTree(!IsTreeShown());
}

void CFolderController::ShowTree(bool show) {
    parts->navigation.ShowTree(show);
}

bool CFolderController::RefreshCurrentFolder() {
    return parts->navigation.RefreshCurrentFolder();
}

void CFolderController::RefreshIfCurrent(CFolderNode* node) {
    parts->navigation.RefreshIfCurrent(node);
}

void CFolderController::RedrawTree() {
    if (parts->treeView != nullptr) {
        parts->treeView->Invalidate(true);
    }
}

// Without a tree, or for kNoTreeItem, the answer is false and the view is not asked.
bool CFolderController::DeleteTreeItem(TreeItem item) {
    return parts->treeView != nullptr && item != kNoTreeItem && parts->treeView->DeleteItem(item);
}

void CFolderController::AutoScrollForDrag(IDragScrollTarget& target, unsigned x, unsigned y) const {
    CNavigation::AutoScrollForDrag(target, x, y);
}

void CFolderController::UpdateCommandUI(ICommandToolbar& toolbar) {
    parts->commandStates.UpdateToolbar(toolbar);
}

bool CFolderController::ReloadHomeFolder(bool expand) {
    return parts->folderOps.ReloadHomeFolder(expand);
}

bool CFolderController::LoadHomeFolder(HomeFolderInfo& info) {
    return parts->folderOps.LoadHomeFolder(info);
}

bool CFolderController::ShowHomeFolder(const HomeFolderInfo* loaded, bool expand) {
    return parts->folderOps.ShowHomeFolder(loaded, expand);
}

bool CFolderController::SaveHomeFolder(CFolderNode* node) {
    return parts->folderOps.SaveHomeFolder(node);
}

// The text is a printf format, so a file name or server message belongs in an argument for "%s"; a
// percent sign inside the format itself would be read as a conversion.
void CFolderController::ShowInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formats into a string of its own, so the argument list is finished with before the box
    // opens.
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    if (parts->ownerWindow != nullptr) {
        parts->ownerWindow->ShowInfo(text);
    }
}

void CFolderController::ShowWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    if (parts->ownerWindow != nullptr) {
        parts->ownerWindow->ShowWarning(text);
    }
}

// Goes through GetBoxes, so a missing frame needs no test here: the answer is then 7, even when
// the default answer is 6.
int CFolderController::Confirm(const std::string& caption, int defaultAnswer, const char* format,
                               ...) {
    va_list args;
    va_start(args, format);
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    return GetBoxes().Confirm(caption, defaultAnswer, text);
}

// A folder counts as success with nothing opened, null as failure; for a file the frame's result
// decides.
bool CFolderController::OpenServerFile(CFolderNode* node) {
    if (node == nullptr || node->IsFolder()) {
        return node != nullptr;
    }
    return parts->ownerWindow != nullptr && parts->ownerWindow->OpenServerFile(node);
}

bool CFolderController::HandOverSelectedFile(CFolderNode* node) {
    return node != nullptr && parts->ownerWindow != nullptr &&
           parts->ownerWindow->HandOverSelectedFile(node);
}

// The frame gets a wrapper that holds the caller's job by reference, so the frame's RunJob must
// not return before the job has ended.
int CFolderController::RunJob(const std::string& caption, int animationId, const Job& job) {
    IFrameWindow* frame = parts->ownerWindow;
    if (frame == nullptr) {
        return 2;
    }
    // The stop request ends the job's server request in flight, not only
    // the steps after it.
    return frame->RunJob(caption, animationId, [this, &job](IJobProgress& progress) {
        // Has to be a named variable: it ties the progress window's cancel flag to the session
        // until the job returns, while an unnamed object would be gone at the end of this line.
        const CDavSession::CancelScope stop(parts->davSession, progress.CancelFlag());
        // An empty job counts as finished with 0 instead of being called.
        return job ? job(progress) : 0;
    });
}

// Passes the call on as it is; unlike RunJob it ties no cancel flag to the session.
int CFolderController::RunServerCall(const std::string& message, int animationId,
                                     const ServerCall& call) {
    IFrameWindow* frame = parts->ownerWindow;
    return frame != nullptr ? frame->RunServerCall(message, animationId, call) : 2;
}

// This getter and those below it are const yet give out changeable parts, as the constness of the
// controller does not reach through the pointer. The references hold as long as the controller,
// since Parts is never replaced.
CFolderOps& CFolderController::GetFolderOps() const {
    return parts->folderOps;
}

CDeleteJob& CFolderController::GetDeleteJob() const {
    return parts->deleteJob;
}

CClipboardOps& CFolderController::GetClipboard() const {
    return parts->clipboardOps;
}

CDragOut& CFolderController::GetDragOut() const {
    return parts->dragOut;
}

CDropIn& CFolderController::GetDropIn() const {
    return parts->dropIn;
}

CListPane& CFolderController::GetListPane() const {
    return parts->listPane;
}

CFolderKindList& CFolderController::GetFolderKinds() const {
    return parts->folderKinds;
}

CUserProfile& CFolderController::GetProfile() const {
    return parts->profile;
}

CDavSession& CFolderController::GetDavSession() const {
    return parts->davSession;
}

CDebugLog& CFolderController::GetLog() {
    return parts->log;
}

CHomeFolderRequest& CFolderController::GetHomeRequest() const {
    return parts->homeRequest;
}

const CServerPathBuilder& CFolderController::GetPathBuilder() const {
    return parts->pathBuilder;
}

bool CFolderController::IsReplySent() const {
    return parts->replySent;
}

void CFolderController::SetReplySent() {
    parts->replySent = true;
}

bool CFolderController::IsOpenedFromList() const {
    return parts->openedFromList;
}

void CFolderController::SetOpenedFromList(bool fromList) {
    parts->openedFromList = fromList;
}

// Looks up the frame at each call, so callers should ask again and not keep the reference across a
// SetOwnerWindow.
IClientBoxes& CFolderController::GetBoxes() {
    // What the controller shows without a frame: nothing; a question is No.
    class NoBoxes final : public IClientBoxes {
        void ShowInfo(const std::string&) override {}
        void ShowWarning(const std::string&) override {}
        int Confirm(const std::string&, int, const std::string&) override { return 7; }
    };
    // Static, so that the returned reference stays valid after the call.
    static NoBoxes none;
    IFrameWindow* frame = parts->ownerWindow;
    // The cast gives both branches the common type IClientBoxes; the frame class and NoBoxes do
    // not convert to each other.
    return frame != nullptr ? static_cast<IClientBoxes&>(*frame) : none;
}

const service::ServerAddress& CFolderController::GetServer() const {
    return parts->start.server;
}

// Gives the login pair for the scripts, which the profile keeps apart from the pair SetUserProfile
// hands to the WebDAV session. Both are copied out, so a later change of user does not alter them.
void CFolderController::GetLoginCredentials(std::string& userName, std::string& password) const {
    const service::Credentials& login = parts->profile.GetLoginCredentials();
    userName = login.userName;
    password = login.password;
}

int CFolderController::GetKadaiId() const {
    return parts->profile.GetKadaiId();
}

std::string CFolderController::GetResourceRoomScriptUrl() const {
    return parts->start.scripts.resourceRoom;
}

std::string CFolderController::GetUserScriptUrl() const {
    return parts->start.scripts.userDirectory;
}

std::string CFolderController::GetHomeScriptUrl() const {
    return parts->start.scripts.home;
}

// Taken from the session, so that the script requests use the same proxy as the WebDAV requests.
service::ProxySettings CFolderController::GetScriptProxy() const {
    return parts->davSession.Proxy();
}

} // namespace dokubox
