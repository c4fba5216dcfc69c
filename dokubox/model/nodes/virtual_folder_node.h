#pragma once
// The places of the folder tree that exist only in the client. Their
// children are the folder-kind records the user may see under their kind;
// the node factory (CreateChild) builds the node class of each record.

#include "dokubox/model/core/folder_kind_info.h"
#include "dokubox/model/nodes/fixed_folder_node.h"

#include <string>

namespace dokubox {

class CVirtualFolderNode : public CFixedFolderNode<CFolderNode> {
public:
    CVirtualFolderNode(NODE_KIND kind, std::string name, CFolderController* owner);

    bool CanAccept(int, const std::string&) const override { return false; }
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool CreateFolder(const std::string&) override { return false; }
    bool Open() override;
    bool PasteServerItems(const std::vector<IdNameRecord>&, int) override { return false; }
    bool PasteLocalFiles(const std::vector<IdNameRecord>&, int) override { return false; }
};

class CRootNode : public CVirtualFolderNode {
public:
    CRootNode(std::string name, CFolderController* owner)
        : CVirtualFolderNode(NODE_ROOT, std::move(name), owner) {}
    std::string GetColumnText(int) const override { return {}; }
};

class CFolderAreaNode : public CVirtualFolderNode {
public:
    CFolderAreaNode(std::string name, CFolderController* owner)
        : CVirtualFolderNode(NODE_FOLDER_AREA, std::move(name), owner) {}
};

class CBinderAreaNode : public CVirtualFolderNode {
public:
    CBinderAreaNode(std::string name, CFolderController* owner)
        : CVirtualFolderNode(NODE_BINDER_AREA, std::move(name), owner) {}
};

// The node factory: a new node of the record's kind with the server path the
// path builder gives it; null for a kind that has no node class here.
std::unique_ptr<CFolderNode> CreateNodeForKind(const FolderKindInfo& record,
                                               CFolderController* owner);

} // namespace dokubox
