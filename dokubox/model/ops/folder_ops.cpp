/*
 * Carries out folder commands through the controller's views and requests: making a subfolder,
 * showing properties, and saving or reloading the home folder. Reloading has two halves:
 * LoadHomeFolder makes the request, and ShowHomeFolder changes the node and the tree. A missing
 * view is tolerated, and the step that needs it is skipped.
 */
#include "dokubox/model/ops/folder_ops.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/home_node.h"
#include "dokubox/server/scripts/home_folder_request.h"
#include "platform/text.h"
#include "service/text/text_util.h"

namespace dokubox {

void CFolderOps::CreateSubfolder() {
    IFolderTreeView* tree = c.GetTreeView();
    IFileListView* list = c.GetListView();
    CNodeRef target = tree ? tree->GetSelectedNode() : nullptr;
    if (target.IsNull() || !target.CanCreateFolder()) {
        return;
    }
    const std::string base = target.GetDefaultFolderName();
    if (base.empty()) {
        return;
    }
    std::string candidate;
    // Numbers start at the second try: with a base of Memo and Memo already listed, the next
    // candidate is Memo (2). Without a list the first candidate is taken untested.
    for (int n = 1;; ++n) {
        candidate = n == 1 ? base.substr(0, platform::safeCutLength(base, 259))
                           : service::FormatString("%s (%d)", base.c_str(), n);
        if (list == nullptr || list->FindItem(candidate) < 0) {
            break;
        }
    }
    if (!target.CreateFolder(candidate)) {
        return;
    }
    // The list is filled again before the search, since the label editor needs the index of the
    // new folder's row.
    c.RefreshCurrentFolder();
    if (list != nullptr && !candidate.empty()) {
        const int index = list->FindItem(candidate);
        if (index >= 0) {
            list->EditLabel(index);
        }
    }
}

bool CFolderOps::ShowProperties(CFolderNode* node, bool fromFileList) {
    IFrameWindow* frame = c.GetOwnerWindow();
    if (node != nullptr && frame != nullptr && frame->ShowProperties(node, fromFileList) == 1) {
        c.RefreshCurrentFolder();
    }
    return true;
}

bool CFolderOps::SaveHomeFolder(CFolderNode* node) {
    if (node == nullptr) {
        return false;
    }
    // Kinds that may be a home end here with the result of the request. The rest get a text: the
    // general one, or a special one for the root and for the home itself.
    if (CanBeHomeKind(node->GetKind())) {
        return c.GetHomeRequest().Save(
            HomeFolderInfo{node->GetKind(), node->GetPath(), node->GetHomeKey()});
    }
    const char* text = "このフォルダは他の人が見ることができないため、ホームに設定できません。";
    if (node->GetKind() == NODE_ROOT) {
        text = "ルートフォルダはホームに設定できません。";
    } else if (node->GetKind() == NODE_HOME) {
        text = "ホームフォルダはホームに設定できません。";
    }
    c.ShowInfo("%s", platform::sjis(text).c_str());
    return false;
}

bool CFolderOps::ReloadHomeFolder(bool expand) {
    HomeFolderInfo info;
    const bool loaded = LoadHomeFolder(info);
    // A failed load passes null instead of the info, which makes ShowHomeFolder clear the old
    // target.
    return ShowHomeFolder(loaded ? &info : nullptr, expand);
}

bool CFolderOps::LoadHomeFolder(HomeFolderInfo& info) {
    return c.GetHomeRequest().Load(info);
}

bool CFolderOps::ShowHomeFolder(const HomeFolderInfo* loaded, bool expand) {
    auto* home = dynamic_cast<CHomeNode*>(c.GetHomeNode());
    if (loaded == nullptr) {
        if (home != nullptr) {
            home->ClearTarget();
        }
        return false;
    }
    // Having no home node is not a failure, since the setting itself was loaded.
    if (home == nullptr) {
        return true;
    }
    // The target must be in place before the refresh, and the item is expanded last, once its
    // contents are renewed.
    home->SetTarget(*loaded);
    home->Refresh(true);
    if (expand) {
        if (IFolderTreeView* tree = c.GetTreeView()) {
            tree->ExpandItem(home->GetTreeItem());
        }
    }
    return true;
}

} // namespace dokubox
