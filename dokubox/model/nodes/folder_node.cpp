/*
 * Implements what the nodes of the folder client share: permission tests, moves through the tree,
 * server addresses and the refresh that merges a fresh listing into tree and list. Refresh gets
 * the listing from the node's own class through ListChildren; SyncViews then pairs it with the
 * child nodes found in the tree, updating matches and calling AddChild for new entries. The
 * hierarchy is read from the tree view at each call, so a folder without a tree item has no parent
 * and no children. CNodeRef and CNodeList reach nodes through a shared cell that the node's
 * destructor empties.
 */
#include "dokubox/model/nodes/folder_node.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/window_update_lock.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/ops/dav_ops.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/server/util/display_text.h"
#include "platform/collate.h"
#include "service/text/path_util.h"

#include <algorithm>

namespace dokubox {

// The anchor is a shared cell holding this node's address. Handles copy the shared pointer, not
// the address, so one write to the cell reaches them all.
CFolderNode::CFolderNode(NODE_KIND kind, CFolderController* owner)
    : owner(owner), kind(kind), anchor(std::make_shared<CFolderNode*>(this)) {}

// The cell outlives the node for as long as a handle shares it; from here on Get() reads null from
// it instead of a dangling pointer.
CFolderNode::~CFolderNode() {
    *anchor = nullptr;
}

void CFolderNode::SetHasChildren(bool on) {
    ChangeFlags(NODE_FLAG_HAS_CHILDREN, on ? NODE_FLAG_HAS_CHILDREN : 0);
}

// The flag is tested first, so the walk up the tree in IsStudentRestricted is made only when the
// node's own bit would allow the action. The three tests below work alike.
bool CFolderNode::CanCreateFolder() const {
    return (flags & NODE_FLAG_CAN_CREATE_FOLDER) != 0 && !IsStudentRestricted();
}

bool CFolderNode::CanDelete() const {
    return (flags & NODE_FLAG_CAN_DELETE) != 0 && !IsStudentRestricted();
}

bool CFolderNode::CanRename() const {
    return (flags & NODE_FLAG_CAN_RENAME) != 0 && !IsStudentRestricted();
}

bool CFolderNode::CanCopy() const {
    return (flags & NODE_FLAG_CAN_COPY) != 0 && !IsStudentRestricted();
}

bool CFolderNode::IsStudentRestricted() const {
    if (owner->GetProfile().IsTeacher()) {
        return false;
    }
    // The walk starts at the node itself, so one flagged folder restricts its whole subtree.
    for (const CFolderNode* node = this; node != nullptr; node = node->GetParent()) {
        if ((node->flags & NODE_FLAG_STUDENT_READ_ONLY) != 0) {
            return true;
        }
    }
    return false;
}

CFolderNode* CFolderNode::GetParent() const {
    IFolderTreeView* tree = owner->GetTreeView();
    if (tree == nullptr) {
        return nullptr;
    }
    if (!IsFolder()) {
        // A file has no tree item. The answer holds only while the folder that lists the file is
        // selected, and GetPath and the pupil rule inherit that condition.
        return tree->GetItemNode(owner->GetTreeSelection());
    }
    if (treeItem == kNoTreeItem) {
        return nullptr;
    }
    return tree->GetItemNode(tree->GetParentItem(treeItem));
}

CFolderNode* CFolderNode::GetFirstChild() const {
    IFolderTreeView* tree = owner->GetTreeView();
    if (tree == nullptr || !IsFolder() || treeItem == kNoTreeItem) {
        return nullptr;
    }
    return tree->GetItemNode(tree->GetFirstChildItem(treeItem));
}

CFolderNode* CFolderNode::GetNextSibling() const {
    IFolderTreeView* tree = owner->GetTreeView();
    if (tree == nullptr || !IsFolder() || treeItem == kNoTreeItem) {
        return nullptr;
    }
    return tree->GetItemNode(tree->GetNextSiblingItem(treeItem));
}

// Finds folders only, since files have no tree items.
bool CFolderNode::GetChildren(CNodeList& children) const {
    children.Clear();
    for (CFolderNode* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        children.Add(child);
    }
    return true;
}

std::string CFolderNode::GetPath() const {
    auto homePart = [this]() -> std::string {
        const CFolderNode* home = owner->GetHomeNode();
        return home ? home->GetPathPart() : std::string();
    };
    if ((flags & NODE_FLAG_ABSOLUTE_PATH) != 0) {
        return homePart();
    }
    std::string result = GetPathPart();
    if ((flags & NODE_FLAG_PATH_ROOT) == 0) {
        for (const CFolderNode* parent = GetParent(); parent != nullptr;
             parent = parent->GetParent()) {
            // For a parent with NODE_FLAG_ABSOLUTE_PATH the home node's part replaces its own and
            // ends the walk, whatever lies above it in the tree.
            const bool absolute = (parent->flags & NODE_FLAG_ABSOLUTE_PATH) != 0;
            const std::string part = absolute ? homePart() : parent->GetPathPart();
            // Places without a path part are passed over, so they leave no stray slash in the
            // address.
            if (!part.empty()) {
                result = service::AddTrailingSlash(part) + result;
            }
            if (absolute || (parent->flags & NODE_FLAG_PATH_ROOT) != 0) {
                break;
            }
        }
    }
    if (IsFolder()) {
        result = service::AddTrailingSlash(result);
    }
    return result;
}

bool CFolderNode::Refresh(bool quiet) {
    CContentList content;
    if (!ListChildren(content)) {
        // A folder that cannot be read is not empty: the views keep what they
        // showed of it and the user is told. The list only lets go of another
        // folder's items, whose files would take this node for their parent.
        if (!quiet && owner->GetListPane().GetFolder() != this) {
            owner->GetListPane().Clear();
        }
        // Only a negative status is looked up as it is; a failure that left zero or a positive one
        // is reported as -1.
        const int status = content.GetFailureStatus();
        owner->ShowWarning("%s", GetDavErrorText(status < 0 ? status : -1).c_str());
        return false;
    }
    SyncViews(quiet, content);
    if (IFolderTreeView* tree = owner->GetTreeView()) {
        tree->Invalidate(false);
    }
    return true;
}

bool CFolderNode::SyncViews(bool quiet, CContentList& content) {
    // Held until the method returns, so it spans the deletions, the insertions and the final sort.
    CWindowUpdateLock lock(owner->GetOwnerWindow());
    IFileListView* list = owner->GetListView();
    // The list is emptied before the merge because the merge inserts every row again, matched
    // children as well as new ones.
    if (!quiet) {
        owner->GetListPane().Clear();
        ShowInListView();
        owner->GetListPane().SetFolder(this);
    }
    // The children are copied into handles first: the merge deletes and inserts tree items, which
    // would upset a walk from sibling to sibling.
    CNodeList children;
    GetChildren(children);
    if (!IsFixed()) {
        content.Sort();
        children.SortByKey();
    }
    for (int i = 0; i < children.GetCount(); ++i) {
        owner->GetLog().Trace("a %s \n", children.GetAt(i).GetName().c_str());
    }

    int c = 0;
    int t = 0;
    const int contentCount = content.GetCount();
    const int childCount = children.GetCount();
    // Merges two sequences, c running over the listing and t over the children. For sorted
    // children b, d and a listing a, b, c: a is added, b updated, c added before d, and d deleted
    // once the listing is used up.
    while (true) {
        if (c >= contentCount) {
            // Children left over have no entry. An empty listing therefore deletes them all, which
            // is why Refresh must not come here after a failed read.
            for (; t < childCount; ++t) {
                const CNodeRef child = children.GetAt(t);
                owner->GetLog().Trace("b %s \n", child.GetName().c_str());
                owner->DeleteTreeItem(child.GetTreeItem());
            }
            break;
        }
        if (t >= childCount) {
            for (; c < contentCount; ++c) {
                AddChild(quiet, c, content);
            }
            break;
        }
        const CNodeRef child = children.GetAt(t);
        // Deleting one node can end others; a handle that has become empty is skipped without
        // using up a listing entry.
        if (child.IsNull()) {
            ++t;
            continue;
        }
        const std::string key = child.GetKey();
        int order = CompareNamesForRefresh(key, content.GetItemName(c));
        if (order != 0 && IsFixed()) {
            // A fixed place is not sorted: the child is gone unless a later
            // item carries its key, so an item that made no node (or a new
            // one) never costs the children behind it their nodes.
            order = -1;
            // Children A, C against a listing A, B, C: at B the search finds C further on, so B is
            // added and C kept. Children A, B, C against A, C: B is not found and is deleted, then
            // C matches.
            for (int later = c + 1; later < contentCount; ++later) {
                if (CompareNamesForRefresh(key, content.GetItemName(later)) == 0) {
                    order = 1;
                    break;
                }
            }
        }
        if (order == 0) {
            // A file and a folder of the same name are different nodes, so a change of type
            // replaces the node instead of updating it.
            if (child.IsFolder() == content.IsItemFolder(c)) {
                child.UpdateFromContent(c, content);
                if (!quiet && list != nullptr) {
                    list->InsertNode(child.Get());
                }
            } else {
                owner->DeleteTreeItem(child.GetTreeItem());
                AddChild(quiet, c, content);
            }
            ++c;
            ++t;
        } else if (order < 0) {
            // In sorted order no later entry can carry this key either, so the node is gone from
            // the server.
            owner->DeleteTreeItem(child.GetTreeItem());
            ++t;
        } else {
            AddChild(quiet, c, content);
            ++c;
        }
    }

    // Read from the tree after the merge, so a folder that holds nothing but files counts as
    // having no children.
    SetHasChildren(GetFirstChild() != nullptr);
    // Rows were inserted as the merge met them; a fixed place keeps that order.
    if (!quiet && !IsFixed() && list != nullptr) {
        list->SortByName();
    }
    return true;
}

// True means that a node was made, not that it was placed; false means that CreateChild had none
// for the entry.
bool CFolderNode::AddChild(bool quiet, int index, const CContentList& content) {
    std::unique_ptr<CFolderNode> child = CreateChild(index, content);
    if (!child) {
        return false;
    }
    if (child->IsFolder()) {
        // Taken before the move, since `child` is empty afterwards. If the tree does not keep the
        // node, the handle turns null and no list row is made for it.
        CNodeRef shown = child.get();
        IFolderTreeView* tree = owner->GetTreeView();
        if (tree == nullptr || treeItem == kNoTreeItem) {
            return true; // no tree item to hang it under: the node goes with `child`
        }
        tree->InsertNode(treeItem, std::move(child));
        if (!quiet && !shown.IsNull() && owner->GetListView() != nullptr) {
            owner->GetListView()->InsertNode(shown.Get());
        }
        return true;
    }
    if (!quiet) {
        owner->GetListPane().Adopt(std::move(child));
    }
    return true; // a file in a quiet refresh is placed nowhere and goes here
}

// Empties the handle and hands out the bare pointer. The node is not destroyed and its owner stays
// the same.
CFolderNode* CNodeRef::Detach() {
    CFolderNode* node = Get();
    anchor.reset();
    return node;
}

// Like the forwards below, asks Get() at each call, so a handle may be kept across a refresh that
// deletes its node.
TreeItem CNodeRef::GetTreeItem() const {
    return Get() ? Get()->GetTreeItem() : kNoTreeItem;
}
NODE_KIND CNodeRef::GetKind() const {
    return Get() ? Get()->GetKind() : NODE_NONE;
}
NODE_FLAG CNodeRef::GetFlags() const {
    return Get() ? Get()->GetFlags() : 0;
}
bool CNodeRef::HasChildren() const {
    return (GetFlags() & NODE_FLAG_HAS_CHILDREN) != 0;
}
bool CNodeRef::HasSize() const {
    return (GetFlags() & NODE_FLAG_HAS_SIZE) != 0;
}
bool CNodeRef::HasDates() const {
    return (GetFlags() & NODE_FLAG_HAS_DATES) != 0;
}
std::string CNodeRef::GetPathPart() const {
    return Get() ? Get()->GetPathPart() : "";
}
std::string CNodeRef::GetName() const {
    return Get() ? Get()->GetName() : "";
}
std::string CNodeRef::GetKey() const {
    return Get() ? Get()->GetKey() : "";
}
std::string CNodeRef::GetColumnText(int column) const {
    return Get() ? Get()->GetColumnText(column) : "";
}
std::string CNodeRef::GetHomeKey() const {
    return Get() ? Get()->GetHomeKey() : "";
}
std::string CNodeRef::GetPath() const {
    return Get() ? Get()->GetPath() : "";
}
bool CNodeRef::IsFolder() const {
    return Get() && Get()->IsFolder();
}
bool CNodeRef::CanAccept(int sourceKind, const std::string& sourceUrl) const {
    return Get() && Get()->CanAccept(sourceKind, sourceUrl);
}
bool CNodeRef::Delete() const {
    return Get() && Get()->Delete();
}
// An empty step comes back for a missing node as well; test it before the call, because calling an
// empty std::function throws.
NodeJobStep CNodeRef::PrepareDelete() const {
    return Get() ? Get()->PrepareDelete() : NodeJobStep();
}
bool CNodeRef::Rename(const std::string& newName, bool* editAgain) const {
    return Get() && Get()->Rename(newName, editAgain);
}
bool CNodeRef::Open() const {
    return Get() && Get()->Open();
}
bool CNodeRef::CreateFolder(const std::string& name) const {
    return Get() && Get()->CreateFolder(name);
}
bool CNodeRef::PasteServerItems(const std::vector<IdNameRecord>& items, int copy) const {
    return Get() && Get()->PasteServerItems(items, copy);
}
bool CNodeRef::PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) const {
    return Get() && Get()->PasteLocalFiles(files, copy);
}
bool CNodeRef::UpdateFromContent(int index, const CContentList& content) const {
    return Get() && Get()->UpdateFromContent(index, content);
}
std::uint32_t CNodeRef::GetCreationTime() const {
    return Get() ? Get()->GetCreationTime() : 0;
}
std::uint32_t CNodeRef::GetModifiedTime() const {
    return Get() ? Get()->GetModifiedTime() : 0;
}
std::uint64_t CNodeRef::GetSize() const {
    return Get() ? Get()->GetSize() : 0;
}
int CNodeRef::GetIconIndex() const {
    return Get() ? Get()->GetIconIndex() : 0;
}
int CNodeRef::GetTreeIconIndex(bool expanded) const {
    return Get() ? Get()->GetTreeIconIndex(expanded) : 0;
}
bool CNodeRef::CanCreateFolder() const {
    return Get() && Get()->CanCreateFolder();
}
bool CNodeRef::CanDelete() const {
    return Get() && Get()->CanDelete();
}
bool CNodeRef::CanRename() const {
    return Get() && Get()->CanRename();
}
bool CNodeRef::CanCopy() const {
    return Get() && Get()->CanCopy();
}
bool CNodeRef::IsStudentRestricted() const {
    return !Get() || Get()->IsStudentRestricted();
}
CNodeRef CNodeRef::GetParent() const {
    return Get() ? Get()->GetParent() : nullptr;
}
// A loop that deletes nodes must fetch the next sibling first: after the deletion this handle is
// empty and so is the answer.
CNodeRef CNodeRef::GetNextSibling() const {
    return Get() ? Get()->GetNextSibling() : nullptr;
}
bool CNodeRef::Refresh(bool quiet) const {
    return Get() && Get()->Refresh(quiet);
}
// Also changes the addresses of the nodes below, whose GetPath walk ends at this node once the
// flag is on.
void CNodeRef::SetAbsolutePath(bool on) const {
    if (Get()) {
        Get()->ChangeFlags(NODE_FLAG_ABSOLUTE_PATH, on ? NODE_FLAG_ABSOLUTE_PATH : 0);
    }
}
// Clearing comes before setting, so a bit given in both ends up set: flags 0110 with clear 0011
// and set 0001 become 0101.
void CNodeRef::ChangeFlags(NODE_FLAG clear, NODE_FLAG set) const {
    if (Get()) {
        Get()->ChangeFlags(clear, set);
    }
}
// The qualified name picks the free function; unqualified, the member of the same name would hide
// it.
std::string CNodeRef::GetDefaultFolderName() const {
    return Get() ? dokubox::GetDefaultFolderName(Get()->GetKind()) : "";
}

CNodeRef CNodeList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    return refs[static_cast<std::size_t>(index)];
}

// Sorts pairs of collation key and handle, then copies the handles back. The order must agree with
// that of CContentList::Sort, or SyncViews would delete and recreate nodes that still have their
// entry.
void CNodeList::SortByKey() {
    // Each key's collation key made once, compared as bytes.
    std::vector<std::pair<std::string, CNodeRef>> keyed;
    keyed.reserve(refs.size());
    for (const CNodeRef& ref : refs) {
        keyed.emplace_back(platform::sortKey(ref.GetKey()), ref);
    }
    // Keys that collate level as CContentList::Sort orders the listing: the
    // refresh pairs each node with its own entry.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : LevelNamesLess(a.second.GetKey(), b.second.GetKey());
    });
    for (std::size_t i = 0; i < refs.size(); ++i) {
        refs[i] = keyed[i].second;
    }
}

} // namespace dokubox
