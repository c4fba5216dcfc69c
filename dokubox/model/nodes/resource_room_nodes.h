#pragma once
// The resource room (資料室): the school's library of registered material.
// Its listing, new folders, deletions and renames go through the
// resource-room script, never through PROPFIND. The top node is a fixed
// folder; each row of a search is a resource-room folder (15) or a
// registered data item (16), keyed by its folder and shown by its title.
//
// Material enters the room only by registration: WebDAV files and folders,
// binder documents and local files pasted or dropped onto a resource-room
// node are registered there after the registration settings; registered
// items are registered again as copies.

#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/fixed_folder_node.h"
#include "dokubox/server/scripts/resource_room_request.h"

#include <string>

namespace dokubox {

// The controller as the owner of the nodes' requests.
IScriptRequestOwner* ResourceRoomRequestOwner(CFolderController* owner);

// The rows of a search that may become server paths: a folder and a file
// name that are each one safe path element. The others are logged and left
// out.
void RemoveUnsafeRows(CFolderController* owner, std::vector<ResourceRoomItem>& rows);

// What a resource-room node takes: local files (0), WebDAV folders and files
// (7, 8), binder documents (13) and registered items (16); never a
// resource-room folder (15).
bool ResourceRoomAccepts(int sourceKind);

class CResourceRoomNode : public CFixedFolderNode<CDavListingNode> {
public:
    CResourceRoomNode(std::string name, std::string path, CFolderController* owner);

    bool CanAccept(int sourceKind, const std::string&) const override {
        return ResourceRoomAccepts(sourceKind);
    }
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool Open() override;
    bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) override;
    bool PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) override;

private:
    CResourceRoomRequest request{ResourceRoomRequestOwner(owner)};
};

class CResourceRoomItemNode : public CFolderNode {
public:
    CResourceRoomItemNode(NODE_KIND kind, const ResourceRoomItem& item, CFolderController* owner);

    std::string GetPathPart() const override;
    std::string GetName() const override;
    std::string GetKey() const override { return item.folder; }
    bool IsFolder() const override { return item.isFolder != 0; }
    std::uint32_t GetCreationTime() const override;
    std::uint32_t GetModifiedTime() const override { return GetCreationTime(); }
    std::uint64_t GetSize() const override { return 0; }
    bool CanAccept(int sourceKind, const std::string&) const override {
        return ResourceRoomAccepts(sourceKind);
    }
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool ListChildren(CContentList& content) override;
    bool UpdateFromContent(int index, const CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    bool Delete() override;
    NodeJobStep PrepareDelete() override;
    bool Rename(const std::string& newName, bool* editAgain) override;
    bool CreateFolder(const std::string& name) override;
    bool Open() override;
    bool PasteServerItems(const std::vector<IdNameRecord>& items, int copy) override;
    bool PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) override;

    const ResourceRoomItem& GetItem() const { return item; }

private:
    // The resource-room folder that lists this node, and the node's folder.
    void SplitLocation(std::string& parentPath, std::string& folderName) const;

    ResourceRoomItem item;
    CResourceRoomRequest request{ResourceRoomRequestOwner(owner)};
};

} // namespace dokubox
