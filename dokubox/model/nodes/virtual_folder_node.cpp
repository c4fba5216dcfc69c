/*
 * Gives the client-only places of the tree their display and their children. ListChildren fills
 * the content list with the folder-kind records under this node's kind, and CreateChild later
 * turns one of them, picked by index, into a node. A rename is refused, and opening a node means
 * selecting its tree item through the controller.
 */
#include "dokubox/model/nodes/virtual_folder_node.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/list_pane.h"

namespace dokubox {

CVirtualFolderNode::CVirtualFolderNode(NODE_KIND kind, std::string name, CFolderController* owner)
    : CFixedFolderNode(kind, std::move(name), {}, owner) {}

void CVirtualFolderNode::ShowInListView() {
    // A change of layout empties the list, so this must run before any rows are added.
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_FILES);
    owner->GetListPane().SetImageSource(LIST_IMAGES_NODE_ICONS);
}

std::string CVirtualFolderNode::GetColumnText(int column) const {
    return column == 0 ? GetName() : std::string();
}

// The root passes for a closed folder here; its own picture is used in the tree alone.
int CVirtualFolderNode::GetIconIndex() const {
    switch (GetKind()) {
    case NODE_ROOT:
        return ICON_FOLDER_CLOSED;
    case NODE_FOLDER_AREA:
        return ICON_FOLDER_AREA;
    case NODE_BINDER_AREA:
        return ICON_BINDER_AREA;
    default:
        return ICON_FOLDER_OPEN;
    }
}

int CVirtualFolderNode::GetTreeIconIndex(bool /*expanded*/) const {
    return GetKind() == NODE_ROOT ? ICON_ROOT : GetIconIndex();
}

bool CVirtualFolderNode::ListChildren(CContentList& content) {
    std::vector<FolderKindInfo> records;
    ListFolderKinds(*owner, GetKind(), records);
    content.SetFolderKinds(records);
    return true;
}

std::unique_ptr<CFolderNode> CVirtualFolderNode::CreateChild(int index,
                                                             const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    // Null covers both an index without a record and a kind the factory has no class for.
    return record ? CreateNodeForKind(*record, owner) : nullptr;
}

bool CVirtualFolderNode::Rename(const std::string&, bool* editAgain) {
    if (editAgain != nullptr) {
        *editAgain = false;
    }
    return false;
}

bool CVirtualFolderNode::Open() {
    return owner->SelectTreeItem(GetTreeItem());
}

} // namespace dokubox
