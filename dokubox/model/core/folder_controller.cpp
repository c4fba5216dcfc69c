#include "dokubox/model/core/folder_controller.h"

#include "dokubox/model/core/folder_kind_tables.h"
#include "dokubox/server/util/shell_info.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <cstdarg>

namespace dokubox {

namespace {

// A binder document from a page that is no folder of the school server: a
// node's CanAccept for it tells only whether binders may be stored there.
const std::string kForeignBinderSource = "http://0.0.0.0/dokubox/placeholder.qvx";

bool EndsWithQvx(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".qvx") == 0;
}

} // namespace

CFolderController::CFolderController()
    : log("dokubix debug"), davSession(&log), pathBuilder(*this) {}

CFolderController::~CFolderController() {
    // The list's nodes go before the parts they might still look at.
    listPaneNodes.clear();
}

bool CFolderController::Initialize() {
    const std::optional<std::string> base = CInstanceArea::UserBaseFolder();
    if (!base || !instance.Claim(*base)) {
        return false;
    }
    LoadFolderKindTable(start.mode == 3 ? BinderKindTable() : FolderKindTable());
    return true;
}

void CFolderController::LoadIcons() {
    smallIcons.Load();
    largeIcons.Load();
}

bool CFolderController::SetUserProfile(const std::string& userType, const std::string& loginId,
                                       const std::string& loginPass, const std::string& userName,
                                       const std::string& grade, const std::string& classId) {
    const bool filled =
        profile.SetFromStartParameters(userType, loginId, loginPass, userName, grade, classId);
    const service::Credentials& auth = profile.GetAuthCredentials();
    davSession.SetCredentials(auth.userName, auth.password);
    CFolderNode* root = rootNode.Get();
    if (root != nullptr && treeView != nullptr) {
        while (const TreeItem child = treeView->GetFirstChildItem(root->GetTreeItem())) {
            if (!treeView->DeleteItem(child)) {
                break;
            }
        }
        RefreshCurrentFolder();
    }
    return filled;
}

std::string CFolderController::GetRootName() const {
    return start.schoolName.empty() ? platform::sjis("ルート") : start.schoolName;
}

std::string CFolderController::GetDavRootName() const {
    return start.davRootName.empty() ? std::string("dav") : start.davRootName;
}

CFolderNode* CFolderController::GetCurrentFolder() const {
    return treeView ? treeView->GetSelectedNode() : nullptr;
}

CFolderNode* CFolderController::GetFocusedNode(bool fallback) const {
    if (treeView != nullptr && treeView->HasFocus()) {
        return treeView->GetSelectedNode();
    }
    if (listView != nullptr && listView->HasFocus()) {
        const int selected = listView->GetFirstSelectedItem();
        if (CFolderNode* node = selected >= 0 ? listView->GetItemNode(selected) : nullptr) {
            return node;
        }
        return fallback ? GetCurrentFolder() : nullptr;
    }
    return nullptr;
}

TreeItem CFolderController::GetTreeSelection() const {
    return treeView ? treeView->GetSelectedItem() : kNoTreeItem;
}

QIcon CFolderController::GetNodeIcon(const CFolderNode* node, bool fromList) const {
    if (node == nullptr) {
        return {};
    }
    if (!fromList) {
        return largeIcons.Icon(node->GetTreeIconIndex(false));
    }
    if (listView != nullptr && listView->GetImageSource() == LIST_IMAGES_FILE_TYPES) {
        return GetSystemImageList(true)->Icon(node->GetIconIndex());
    }
    return largeIcons.Icon(node->GetIconIndex());
}

std::uint8_t CFolderController::GetCommandStates() const {
    bool copy = false;
    bool remove = false;
    bool rename = false;
    bool newFolder = false;
    bool saveHere = false;
    if (const CFolderNode* current = GetCurrentFolder()) {
        newFolder = current->CanCreateFolder();
        if (current->IsFolder()) {
            saveHere = current->CanAccept(NODE_BINDER_DOCUMENT, kForeignBinderSource);
        }
    }
    if (const CFolderNode* focused = GetFocusedNode(false)) {
        copy = focused->CanCopy();
        remove = focused->CanDelete();
        rename = focused->CanRename();
        saveHere = focused->IsFolder()
                       ? focused->CanAccept(NODE_BINDER_DOCUMENT, kForeignBinderSource)
                       : focused->CanDelete();
    }
    if (const CFolderNode* focused = GetFocusedNode(true)) {
        if (focused->IsFolder()) {
            saveHere = focused->CanAccept(NODE_BINDER_DOCUMENT, kForeignBinderSource);
        } else {
            saveHere = EndsWithQvx(focused->GetName()) && focused->CanRename();
        }
    }
    const bool paste = CanPasteHere();
    std::uint8_t bits = 0;
    bits |= copy ? CMD_CAN_COPY : 0;
    bits |= paste ? CMD_CAN_PASTE : 0;
    bits |= remove ? CMD_CAN_DELETE : 0;
    bits |= rename ? CMD_CAN_RENAME : 0;
    bits |= newFolder ? CMD_CAN_NEW_FOLDER : 0;
    if (start.mode == 3 && start.saveLoad == "Save" && saveHere) {
        bits |= CMD_CAN_SAVE_HERE;
    }
    return bits;
}

bool CFolderController::CurrentFolderExists(const CFolderNode* node) {
    if (node == nullptr || node->IsFixed()) {
        return true;
    }
    DavEntry entry;
    return davSession.StatPath(node->GetPath(), entry) != 1;
}

bool CFolderController::IsTreeShown() const {
    return splitter == nullptr || !splitter->IsRightPaneAlone();
}

bool CFolderController::SelectTreeItem(TreeItem item) {
    if (treeView != nullptr) {
        treeView->SelectItem(item);
    }
    RefreshCurrentFolder();
    return true;
}

void CFolderController::GoToParentFolder() {
    const TreeItem selected = GetTreeSelection();
    if (selected == kNoTreeItem) {
        return;
    }
    const TreeItem parent = treeView->GetParentItem(selected);
    if (parent == kNoTreeItem) {
        return;
    }
    SelectTreeItem(parent);
}

bool CFolderController::GoToHomeFolder() {
    CFolderNode* home = homeNode.Get();
    if (home == nullptr) {
        return false;
    }
    SelectTreeItem(home->GetTreeItem());
    if (treeView != nullptr) {
        treeView->ExpandItem(home->GetTreeItem());
    }
    RefreshCurrentFolder();
    return true;
}

void CFolderController::ShowTree(bool show) {
    if (splitter != nullptr && show != IsTreeShown()) {
        splitter->SetRightPaneAlone(!show);
    }
}

bool CFolderController::RefreshCurrentFolder() {
    CFolderNode* node = GetCurrentFolder();
    if (node != nullptr && !CurrentFolderExists(node)) {
        node = node->GetParent();
        if (node != nullptr && node->GetTreeItem() != kNoTreeItem) {
            treeView->SelectItem(node->GetTreeItem());
        }
    }
    return node != nullptr && node->Refresh(false);
}

void CFolderController::RefreshIfCurrent(CFolderNode* node) {
    if (node != nullptr && node == GetCurrentFolder()) {
        node->Refresh(false);
    }
}

void CFolderController::RedrawTree() {
    if (treeView != nullptr) {
        treeView->Invalidate(true);
    }
}

bool CFolderController::DeleteTreeItem(TreeItem item) {
    return treeView != nullptr && item != kNoTreeItem && treeView->DeleteItem(item);
}

void CFolderController::AutoScrollForDrag(IDragScrollTarget& target, unsigned x, unsigned y) const {
    constexpr unsigned kMargin = 10;
    const auto width = static_cast<unsigned>(target.ClientWidth());
    const auto height = static_cast<unsigned>(target.ClientHeight());
    // Unsigned on purpose: a point beyond the far edge wraps and scrolls too.
    if (y < kMargin) {
        target.Scroll(IDragScrollTarget::LineUp);
    }
    if (height - y < kMargin) {
        target.Scroll(IDragScrollTarget::LineDown);
    }
    if (x < kMargin) {
        target.Scroll(IDragScrollTarget::ColumnLeft);
    }
    if (width - x < kMargin) {
        target.Scroll(IDragScrollTarget::ColumnRight);
    }
}

void CFolderController::UpdateCommandUI(ICommandToolbar& toolbar) {
    const std::uint8_t states = GetCommandStates();
    if (states == lastCommandStates) {
        return;
    }
    lastCommandStates = states;
    toolbar.EnableCommand(ID_COPY, (states & CMD_CAN_COPY) != 0);
    toolbar.EnableCommand(ID_PASTE, (states & CMD_CAN_PASTE) != 0);
    toolbar.EnableCommand(ID_DELETE, (states & CMD_CAN_DELETE) != 0);
    toolbar.EnableCommand(ID_SAVE_HERE, (states & CMD_CAN_SAVE_HERE) != 0);
}

bool CFolderController::SaveHomeFolder(CFolderNode* node) {
    if (node == nullptr) {
        return false;
    }
    if (CanBeHomeKind(node->GetKind())) {
        return StoreHomeFolder(
            HomeFolderInfo{node->GetKind(), node->GetPath(), node->GetHomeKey()});
    }
    const char* text = "このフォルダは他の人が見ることができないため、ホームに設定できません。";
    if (node->GetKind() == NODE_ROOT) {
        text = "ルートフォルダはホームに設定できません。";
    } else if (node->GetKind() == NODE_HOME) {
        text = "ホームフォルダはホームに設定できません。";
    }
    ShowInfo("%s", platform::sjis(text).c_str());
    return false;
}

bool CFolderController::StoreHomeFolder(const HomeFolderInfo& info) {
    return homeRequest.Save(info);
}

void CFolderController::GetLoginCredentials(std::string& userName, std::string& password) const {
    const service::Credentials& login = profile.GetLoginCredentials();
    userName = login.userName;
    password = login.password;
}

void CFolderController::ClearListPane() {
    if (listView != nullptr) {
        listView->ClearItems();
    }
    listPaneNodes.clear();
}

int CFolderController::AdoptListPaneNode(std::unique_ptr<CFolderNode> node) {
    if (listView == nullptr || !node) {
        return -1;
    }
    const int index = listView->InsertNode(node.get());
    if (index >= 0) {
        listPaneNodes.push_back(std::move(node));
    }
    return index;
}

void CFolderController::SetListColumnMode(int mode) {
    if (listView == nullptr || mode < 0 || mode > 2 || mode == listView->GetColumnMode()) {
        return;
    }
    ClearListPane();
    listView->SetColumns(mode);
}

void CFolderController::SetListImageSource(int source) {
    if (listView != nullptr && (source == 0 || source == 1)) {
        listView->SetImageSource(source);
    }
}

void CFolderController::CreateSubfolder() {
    CNodeRef target = treeView ? treeView->GetSelectedNode() : nullptr;
    if (target.IsNull() || !target.CanCreateFolder()) {
        return;
    }
    const std::string base = target.GetDefaultFolderName();
    if (base.empty()) {
        return;
    }
    std::string candidate;
    for (int n = 1;; ++n) {
        candidate = n == 1 ? base.substr(0, platform::safeCutLength(base, 259))
                           : service::FormatString("%s (%d)", base.c_str(), n);
        if (listView == nullptr || listView->FindItem(candidate) < 0) {
            break;
        }
    }
    if (!target.CreateFolder(candidate)) {
        return;
    }
    RefreshCurrentFolder();
    if (listView != nullptr && !candidate.empty()) {
        const int index = listView->FindItem(candidate);
        if (index >= 0) {
            listView->EditLabel(index);
        }
    }
}

void CFolderController::ShowInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    if (frame != nullptr) {
        frame->ShowInfo(text);
    }
}

void CFolderController::ShowWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    if (frame != nullptr) {
        frame->ShowWarning(text);
    }
}

int CFolderController::Confirm(const std::string& caption, int defaultAnswer, const char* format,
                               ...) {
    va_list args;
    va_start(args, format);
    const std::string text = service::FormatStringV(format, args);
    va_end(args);
    // Without a frame to ask, the answer is No.
    return frame != nullptr ? frame->Confirm(caption, defaultAnswer, text) : 7;
}

void CFolderController::LoadFolderKindTable(std::span<const FolderKindInfo> table) {
    folderKinds.clear();
    for (const FolderKindInfo& record : table) {
        if (record.parentKind == 0) {
            break;
        }
        folderKinds.push_back(record);
    }
}

void CFolderController::ListFolderKinds(int parentKind, std::vector<FolderKindInfo>& out) const {
    out.clear();
    std::int32_t mask = 0;
    mask |= profile.IsTeacher() ? KIND_VISIBLE_TEACHER : 0;
    mask |= profile.IsStudent() ? KIND_VISIBLE_PUPIL : 0;
    mask |= profile.IsAnonymous() ? KIND_VISIBLE_ANONYMOUS : 0;
    for (const FolderKindInfo& record : folderKinds) {
        if (record.kind == NODE_MUNICIPALITY_SHARED &&
            (start.serverType == 0 || start.serverType == 3)) {
            continue;
        }
        if (record.kind == NODE_HOME && !profile.HasKadai()) {
            continue;
        }
        if ((record.visibility & mask) == 0 || record.parentKind != parentKind) {
            continue;
        }
        out.push_back(record);
    }
}

void CFolderController::SetFolderKindName(int kind, const std::string& name) {
    for (FolderKindInfo& record : folderKinds) {
        if (record.kind == kind) {
            record.name = name;
        }
    }
}

int CFolderController::RunJob(const std::string& caption, int animationId, const Job& job) {
    return frame != nullptr ? frame->RunJob(caption, animationId, job) : 2;
}

} // namespace dokubox
