#pragma once
// The binder boxes: WebDAV folders of binder documents, listed with the
// binder columns (title, author, creation time, template mark) through a
// CBinderFileHelper. Only binder documents and binder subfolders may be
// pasted or dropped into a box, and opening a document starts the binder.

#include "dokubox/model/nodes/binder_file_helper.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/fixed_folder_node.h"

#include <string>

namespace dokubox {

// The base of every box: a fixed folder with a display name and a full
// server address. It accepts nothing; the user's and the class's boxes do.
class CBinderFolderNode : public CFixedFolderNode<CDavListingNode> {
public:
    CBinderFolderNode(NODE_KIND kind, std::string name, std::string path, CFolderController* owner);

    bool CanAccept(int, const std::string&) const override { return false; }
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool Open() override;
    bool PasteServerItems(const std::vector<IdNameRecord>&, int) override { return false; }
    bool PasteLocalFiles(const std::vector<IdNameRecord>&, int) override { return true; }

protected:
    CBinderFileHelper fileHelper{owner};
};

// The boxes that take binder documents and subfolders.
class CAcceptingBinderNode : public CBinderFolderNode {
public:
    using CBinderFolderNode::CBinderFolderNode;
    bool CanAccept(int sourceKind, const std::string& sourceUrl) const override;
    void ShowInListView() override;
    bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) override;
};

// The user's own box, "<user name>の個人フォルヴァン".
class CPersonalBinderNode : public CAcceptingBinderNode {
public:
    CPersonalBinderNode(std::string name, std::string path, CFolderController* owner);
};

// A class's box: read-only for pupils, no paste onto the box itself.
class CClassBinderNode : public CAcceptingBinderNode {
public:
    CClassBinderNode(std::string name, std::string path, CFolderController* owner)
        : CClassBinderNode(NODE_CLASS_BINDER, std::move(name), std::move(path), owner) {}

protected:
    // The boxes of a class or a pupil reached through the user directory.
    CClassBinderNode(NODE_KIND kind, std::string name, std::string path, CFolderController* owner);
};

class CBinderSubfolderNode : public CDavItemNode {
public:
    CBinderSubfolderNode(const DavEntry& entry, CFolderController* owner);

    bool CanAccept(int sourceKind, const std::string& sourceUrl) const override;
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    bool ListChildren(CContentList& content) override;
    bool UpdateFromContent(int index, const CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    // The new name lower-cased (ASCII letters only); no request when that
    // is the current name.
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) override;
    bool PasteLocalFiles(const std::vector<IdNameRecord>&, int) override { return true; }

private:
    CBinderFileHelper fileHelper{owner};
};

// One document of a box, shown in the file list only.
class CBinderDocumentNode : public CFolderNode {
public:
    CBinderDocumentNode(const BinderEntry& entry, CFolderController* owner);

    std::string GetPathPart() const override { return binderEntry.name; }
    std::string GetName() const override { return binderEntry.name; }
    std::string GetKey() const override { return binderEntry.folderUrl; }
    bool IsFolder() const override { return false; }
    std::uint32_t GetCreationTime() const override { return binderEntry.creationTime; }
    std::uint32_t GetModifiedTime() const override { return binderEntry.creationTime; }
    std::uint64_t GetSize() const override { return 0; }
    bool CanAccept(int, const std::string&) const override { return false; }
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool ListChildren(CContentList&) override { return true; }
    bool UpdateFromContent(int index, const CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int, const CContentList&) override { return nullptr; }
    bool Delete() override;
    NodeJobStep PrepareDelete() override;
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool CreateFolder(const std::string&) override { return false; }
    bool Open() override;
    bool PasteServerItems(const std::vector<IdNameRecord>&, int) override { return false; }
    bool PasteLocalFiles(const std::vector<IdNameRecord>&, int) override { return true; }

    const BinderEntry& GetBinderEntry() const { return binderEntry; }

private:
    BinderEntry binderEntry;
};

} // namespace dokubox
