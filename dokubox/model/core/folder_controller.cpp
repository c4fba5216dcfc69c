#include "dokubox/model/core/folder_controller.h"

#include "dokubox/model/core/folder_kind_tables.h"
#include "dokubox/server/util/shell_info.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <cstdarg>

namespace dokubox {

CFolderController::CFolderController()
    : log("dokubix debug"), davSession(&log), pathBuilder(*this) {}

CFolderController::~CFolderController() = default;

bool CFolderController::Initialize() {
    const std::optional<std::string> base = CInstanceArea::UserBaseFolder();
    const bool claimed = base && instance.Claim(*base);
    // The places do not depend on the instance folder: without it the
    // folders can still be browsed.
    LoadFolderKindTable(start.mode == 3 ? BinderKindTable() : FolderKindTable());
    return claimed;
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

void CFolderController::RedrawTree() {
    if (treeView != nullptr) {
        treeView->Invalidate(true);
    }
}

bool CFolderController::DeleteTreeItem(TreeItem item) {
    return treeView != nullptr && item != kNoTreeItem && treeView->DeleteItem(item);
}

void CFolderController::GetLoginCredentials(std::string& userName, std::string& password) const {
    const service::Credentials& login = profile.GetLoginCredentials();
    userName = login.userName;
    password = login.password;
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

int CFolderController::RunJob(const std::string& caption, int animationId, const Job& job) {
    if (frame == nullptr) {
        return 2;
    }
    // The stop request ends the job's server request in flight, not only
    // the steps after it.
    return frame->RunJob(caption, animationId, [this, &job](IJobProgress& progress) {
        const CDavSession::CancelScope stop(davSession, progress.CancelFlag());
        return job ? job(progress) : 0;
    });
}

} // namespace dokubox
