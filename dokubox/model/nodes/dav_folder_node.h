#pragma once
// The ordinary WebDAV collections of the school server and the files and
// folders inside them. A top-level folder has a fixed name and a fixed
// address from the path builder; an item holds the DavEntry of its listing
// and adds its name to its parent's path.

#include "dokubox/model/nodes/fixed_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/dav/dav_session.h"

#include <string>

namespace dokubox {

// What the folder and item nodes do alike: listing, accepting a paste and
// making a folder.
class CDavListingNode : public CFolderNode {
public:
    using CFolderNode::CFolderNode;

    // PROPFIND of the node's path; entries whose names are no safe path
    // element are left out.
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    // Local files, server files and folders, binder documents and
    // resource-room entries, but never a folder into itself or below it.
    bool CanAccept(int sourceKind, const std::string& sourceUrl) const override;
    // MKCOL of the node's path + name.
    bool CreateFolder(const std::string& name) override;
    // Server files and folders and binder documents, copied or moved on the
    // server (CFileOperation); the node is listed again when it is shown.
    bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) override;
    // Local files and folders, uploaded (CUploadJob); listed again as above.
    bool PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) override;

protected:
    // The PROPFIND of ListChildren: a status of the WebDAV layer.
    virtual int ReadListing(DavEntryList& entries);
};

// Drops the entries whose names are no single safe path element.
void RemoveUnsafeEntries(DavEntryList& entries);

class CDavFolderNode : public CFixedFolderNode<CDavListingNode> {
public:
    CDavFolderNode(NODE_KIND kind, std::string name, std::string path, CFolderController* owner);

    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool Open() override;
};

class CPersonalFolderNode : public CDavFolderNode {
public:
    // Named after the user: "<user name>の個人フォルダ", which the kind-3
    // records of the folder-kind list take too.
    CPersonalFolderNode(std::string name, std::string path, CFolderController* owner);
};

class CSchoolSharedFolderNode : public CDavFolderNode {
public:
    CSchoolSharedFolderNode(std::string name, std::string path, CFolderController* owner)
        : CDavFolderNode(NODE_SCHOOL_SHARED, std::move(name), std::move(path), owner) {}
};

class CTeacherSharedFolderNode : public CDavFolderNode {
public:
    CTeacherSharedFolderNode(std::string name, std::string path, CFolderController* owner)
        : CDavFolderNode(NODE_TEACHER_SHARED, std::move(name), std::move(path), owner) {}
};

class CMunicipalitySharedFolderNode : public CDavFolderNode {
public:
    CMunicipalitySharedFolderNode(std::string name, std::string path, CFolderController* owner)
        : CDavFolderNode(NODE_MUNICIPALITY_SHARED, std::move(name), std::move(path), owner) {}
};

class CDavItemNode : public CDavListingNode {
public:
    // kind: NODE_DAV_SUBFOLDER for a collection, NODE_DAV_FILE otherwise.
    CDavItemNode(NODE_KIND kind, const DavEntry& entry, CFolderController* owner);

    std::string GetPathPart() const override;
    std::string GetName() const override { return GetPathPart(); }
    std::string GetKey() const override { return GetPathPart(); }
    bool IsFolder() const override;
    std::uint32_t GetCreationTime() const override;
    std::uint32_t GetModifiedTime() const override;
    std::uint64_t GetSize() const override;
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool UpdateFromContent(int index, const CContentList& content) override;
    // DELETE; a file's URL loses its trailing "/", a folder's keeps it.
    bool Delete() override;
    NodeJobStep PrepareDelete() override;
    // MOVE within the folder after a check of the name; a change of letter
    // case only is allowed.
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool Open() override;

    const DavEntry& GetEntry() const { return entry; }

protected:
    DavEntry entry;

private:
    std::string DeleteUrl() const;
};

} // namespace dokubox
