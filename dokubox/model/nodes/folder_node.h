#pragma once
// The node model of the folder client. Everything the tree and the list show
// is a CFolderNode: places that exist only in the client, server folders and
// files, binder documents, resource-room entries. A node knows its kind, its
// flags, its controller and its tree item; its children are the nodes of its
// tree item's child items, so the tree is the one place that holds the
// hierarchy.
//
// Ownership: the folder tree owns every folder node inserted into it; the
// controller owns the nodes of the file list that are not folders. CNodeRef
// and CNodeList never own a node, but a CNodeRef knows when its node is gone
// and then behaves as an empty handle.

#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/model/nodes/node_kinds.h"
#include "dokubox/server/scripts/script_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dokubox {

class CContentList;
class CFolderController;
class CNodeList;
class IJobProgress;

// One change of a node that a job carries out on its worker thread. It is
// made on the user-interface thread with everything it needs, so it reads no
// view and no node; it shows its own failure over the job's dialog and
// returns whether it succeeded.
using NodeJobStep = std::function<bool(IJobProgress& progress)>;

class CFolderNode {
public:
    CFolderNode(NODE_KIND kind, CFolderController* owner);
    virtual ~CFolderNode();
    CFolderNode(const CFolderNode&) = delete;
    CFolderNode& operator=(const CFolderNode&) = delete;

    // The node's own part of its server path: a whole address for top-level
    // server folders and NODE_FLAG_PATH_ROOT nodes, an entry name for items,
    // empty for places that exist only in the client.
    virtual std::string GetPathPart() const = 0;
    virtual std::string GetName() const = 0;
    // What a fresh listing's item is matched with (locale collation).
    virtual std::string GetKey() const = 0;
    // Folder nodes live in the tree; other nodes only in the list.
    virtual bool IsFolder() const = 0;
    virtual std::uint32_t GetCreationTime() const = 0;
    virtual std::uint32_t GetModifiedTime() const = 0;
    virtual std::uint64_t GetSize() const = 0;
    // Whether an item of that kind from that address may be pasted, dropped
    // or saved here. Kind 0 stands for a local file.
    virtual bool CanAccept(int sourceKind, const std::string& sourceUrl) const = 0;
    // Sets the list pane's column mode and image source for this node's children.
    virtual void ShowInListView() = 0;
    virtual std::string GetColumnText(int column) const = 0;
    virtual int GetIconIndex() const = 0;
    virtual int GetTreeIconIndex(bool expanded) const = 0;
    virtual std::string GetHomeKey() const { return {}; }
    // Reads the children into the content list; false when they cannot be read.
    virtual bool ListChildren(CContentList& content) = 0;
    // An existing child takes the new data of its matching item.
    virtual bool UpdateFromContent(int index, const CContentList& content) = 0;
    // The child node of one content item, or null.
    virtual std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) = 0;
    virtual bool Delete() = 0;
    // The node's deletion as a job step; empty when the node cannot be
    // deleted.
    virtual NodeJobStep PrepareDelete() { return {}; }
    // editAgain is set when the user should get the label editor once more.
    virtual bool Rename(const std::string& newName, bool* editAgain) = 0;
    virtual bool CreateFolder(const std::string& name) = 0;
    virtual bool Open() = 0;
    // Items: id = NODE_KIND, name = server address; copy non-zero copies, zero moves.
    virtual bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) = 0;
    // Files: names are local paths.
    virtual bool PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) = 0;

    CFolderController* GetOwner() const { return owner; }
    TreeItem GetTreeItem() const { return treeItem; }
    void SetTreeItem(TreeItem item) { treeItem = item; }
    NODE_KIND GetKind() const { return kind; }
    NODE_FLAG GetFlags() const { return flags; }
    void ChangeFlags(NODE_FLAG clear, NODE_FLAG set) { flags = (flags & ~clear) | set; }
    bool IsFixed() const { return (flags & NODE_FLAG_FIXED) != 0; }
    bool HasChildrenFlag() const { return (flags & NODE_FLAG_HAS_CHILDREN) != 0; }
    void SetHasChildren(bool on);

    // The permission bit is set and the pupil rule does not forbid it.
    bool CanCreateFolder() const;
    bool CanDelete() const;
    bool CanRename() const;
    bool CanCopy() const;
    // True for a pupil at or below a NODE_FLAG_STUDENT_READ_ONLY node.
    bool IsStudentRestricted() const;

    // A folder's parent is the node of its tree item's parent; any other
    // node's parent is the folder selected in the tree, whose list shows it.
    CFolderNode* GetParent() const;
    CFolderNode* GetFirstChild() const;
    CFolderNode* GetNextSibling() const;
    bool GetChildren(CNodeList& children) const;

    // The server address, assembled from the path parts up the tree; a
    // folder's ends with "/".
    std::string GetPath() const;

    // Lists the node and merges the listing into tree and list. A quiet
    // refresh updates the tree only.
    bool Refresh(bool quiet);
    bool SyncViews(bool quiet, CContentList& content);
    bool AddChild(bool quiet, int index, const CContentList& content);

protected:
    CFolderController* owner;

private:
    friend class CNodeRef;
    NODE_KIND kind;
    NODE_FLAG flags = 0;
    TreeItem treeItem = kNoTreeItem;
    // Cleared by the destructor, so that handles can tell the node is gone.
    std::shared_ptr<CFolderNode*> anchor;
};

// A handle of a node that does not own it. Once the node is destroyed the
// handle is empty. Every forward answers a fixed value for an empty handle;
// IsStudentRestricted answers true, so nothing is allowed without a node.
class CNodeRef {
public:
    CNodeRef() = default;
    CNodeRef(CFolderNode* node) { Set(node); } // NOLINT: handles convert from pointers
    CNodeRef& operator=(CFolderNode* node) {
        Set(node);
        return *this;
    }

    void Set(CFolderNode* node) { anchor = node ? node->anchor : nullptr; }
    CFolderNode* Get() const { return anchor ? *anchor : nullptr; }
    CFolderNode* Detach();
    bool IsNull() const { return Get() == nullptr; }
    CFolderNode* operator->() const { return Get(); }
    bool operator==(const CNodeRef& other) const { return Get() == other.Get(); }

    TreeItem GetTreeItem() const;
    NODE_KIND GetKind() const;
    NODE_FLAG GetFlags() const;
    bool HasChildren() const;
    bool HasSize() const;
    bool HasDates() const;
    std::string GetPathPart() const;
    std::string GetName() const;
    std::string GetKey() const;
    std::string GetColumnText(int column) const;
    std::string GetHomeKey() const;
    std::string GetPath() const;
    bool IsFolder() const;
    bool CanAccept(int sourceKind, const std::string& sourceUrl) const;
    bool Delete() const;
    NodeJobStep PrepareDelete() const;
    bool Rename(const std::string& newName, bool* editAgain) const;
    bool Open() const;
    bool CreateFolder(const std::string& name) const;
    bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) const;
    bool PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) const;
    bool UpdateFromContent(int index, const CContentList& content) const;
    std::uint32_t GetCreationTime() const;
    std::uint32_t GetModifiedTime() const;
    std::uint64_t GetSize() const;
    int GetIconIndex() const;
    int GetTreeIconIndex(bool expanded) const;
    bool CanCreateFolder() const;
    bool CanDelete() const;
    bool CanRename() const;
    bool CanCopy() const;
    bool IsStudentRestricted() const;
    CNodeRef GetParent() const;
    CNodeRef GetNextSibling() const;
    bool Refresh(bool quiet) const;
    void SetAbsolutePath(bool on) const;
    void ChangeFlags(NODE_FLAG clear, NODE_FLAG set) const;
    // The name a new folder inside this node starts with; empty for none.
    std::string GetDefaultFolderName() const;

private:
    std::shared_ptr<CFolderNode*> anchor;
};

// Handles in insertion order; owns the handles, not the nodes.
class CNodeList {
public:
    void Clear() { refs.clear(); }
    int GetCount() const { return static_cast<int>(refs.size()); }
    void Add(const CNodeRef& ref) { refs.push_back(ref); }
    // An empty handle for an index out of range.
    CNodeRef GetAt(int index) const;
    // Ascending by GetKey under the locale collation, keys it takes as level
    // by LevelNamesLess; equal keys keep no order.
    void SortByKey();

private:
    std::vector<CNodeRef> refs;
};

} // namespace dokubox
