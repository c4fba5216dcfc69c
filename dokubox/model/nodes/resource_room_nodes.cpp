/*
 * Carries out the listing, changing and filling of the resource room for both of its node classes,
 * which share the helpers below. A search gives rows, the unusable ones are dropped, and child
 * nodes are then made from the remaining rows by index. Deleting and renaming work on a parent
 * path and a folder name that SplitLocation cuts out of the node's path. Pastes and uploads run in
 * a job object that lives for one call, after which the node is refreshed if it is the current
 * one.
 */
#include "dokubox/model/nodes/resource_room_nodes.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/model/ops/transfer/upload_job.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/server/util/display_text.h"
#include "dokubox/server/util/file_names.h"
#include "dokubox/server/util/shell_info.h"
#include "dokubox/server/wait/job_progress.h"
#include "service/text/path_util.h"

#include <algorithm>

namespace dokubox {

namespace {

// On a failed search the content list is left untouched and false is returned; an empty result
// still counts as success.
bool SearchInto(CFolderNode& node, CResourceRoomRequest& request, CContentList& content) {
    std::vector<ResourceRoomItem> rows;
    if (!request.Search(node.GetPath(), rows)) {
        return false;
    }
    // This must come before the rows are stored: MakeRow reads them from the content by index and
    // turns their folder and file names into path parts without another check.
    RemoveUnsafeRows(node.GetOwner(), rows);
    content.SetResourceRoomItems(rows);
    return true;
}

std::unique_ptr<CFolderNode> MakeRow(CFolderController* owner, int index,
                                     const CContentList& content) {
    const ResourceRoomItem* row = content.GetResourceRoomItem(index);
    if (row == nullptr) {
        return nullptr;
    }
    // The kind comes from the same field that IsFolder reads, so the two agree from the start.
    return std::make_unique<CResourceRoomItemNode>(
        row->isFolder ? NODE_RESOURCE_FOLDER : NODE_RESOURCE_ITEM, *row, owner);
}

void ShowResourceColumns(CFolderController* owner) {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_RESOURCE_ROOM);
    owner->GetListPane().SetImageSource(LIST_IMAGES_FILE_TYPES);
}

// Server items onto a resource-room node, by the kind of the first item.
bool PasteIntoResourceRoom(CFolderNode* node, CFolderController* owner,
                           const std::vector<IdNameRecord>& items, int copy) {
    if (items.empty()) {
        return true;
    }
    CFileOperation job(node, owner);
    bool done = false;
    // The first item decides for the whole batch, so the items must all be of one kind. A
    // resource-room folder (15) is refused by the default case before anything is registered.
    switch (items.front().id) {
    case NODE_DAV_SUBFOLDER:
    case NODE_DAV_FILE:
        done = job.RegisterDavItems(items, copy);
        break;
    case NODE_BINDER_DOCUMENT:
        done = job.RegisterBinderDocuments(items, copy);
        break;
    case NODE_RESOURCE_ITEM:
        done = job.DuplicateResourceItems(items, copy);
        break;
    default:
        return false;
    }
    // What a failed job registered before the failure stays: shown too.
    if (done || job.Started()) {
        owner->RefreshIfCurrent(node);
    }
    return done;
}

// Local files onto a resource-room node: uploaded into new data items.
bool UploadIntoResourceRoom(CFolderNode* node, CFolderController* owner,
                            const std::vector<IdNameRecord>& files, int copy) {
    if (files.empty()) {
        return true;
    }
    CUploadJob job(node, owner);
    const bool done = job.UploadAndRegister(files, copy);
    // As with a paste, a job that failed midway still leads to a refresh.
    if (done || job.Started()) {
        owner->RefreshIfCurrent(node);
    }
    return done;
}

} // namespace

// The conversion to the base class needs the full controller type, which is included here; the
// member initialisers in the header need only the declaration.
IScriptRequestOwner* ResourceRoomRequestOwner(CFolderController* owner) {
    return owner;
}

void RemoveUnsafeRows(CFolderController* owner, std::vector<ResourceRoomItem>& rows) {
    // The kept rows stay in their order. The test runs once for each row, so a refused row is
    // logged once.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [owner](const ResourceRoomItem& row) {
                                  // A folder row is judged by its folder name alone, because
                                  // GetPathPart does not use its file name. A data row needs both.
                                  const bool safe =
                                      service::IsSafePathElement(row.folder) &&
                                      (row.isFolder || service::IsSafePathElement(row.file));
                                  if (!safe) {
                                      owner->GetLog().Trace("[dr] row refused: %s %s",
                                                            row.folder.c_str(), row.file.c_str());
                                  }
                                  return !safe;
                              }),
               rows.end());
}

bool ResourceRoomAccepts(int sourceKind) {
    switch (sourceKind) {
    case NODE_NONE:
    case NODE_DAV_SUBFOLDER:
    case NODE_DAV_FILE:
    case NODE_BINDER_DOCUMENT:
    case NODE_RESOURCE_ITEM:
        return true;
    default:
        return false;
    }
}

CResourceRoomNode::CResourceRoomNode(std::string name, std::string path, CFolderController* owner)
    : CFixedFolderNode(NODE_RESOURCE_ROOM, std::move(name), std::move(path), owner) {
    ChangeFlags(0, NODE_FLAG_CAN_CREATE_FOLDER | NODE_FLAG_CAN_PASTE | NODE_FLAG_STUDENT_READ_ONLY);
}

void CResourceRoomNode::ShowInListView() {
    ShowResourceColumns(owner);
}

std::string CResourceRoomNode::GetColumnText(int column) const {
    return column == 0 ? GetName() : std::string();
}

int CResourceRoomNode::GetIconIndex() const {
    return ICON_RESOURCE_ROOM;
}

bool CResourceRoomNode::ListChildren(CContentList& content) {
    return SearchInto(*this, request, content);
}

std::unique_ptr<CFolderNode> CResourceRoomNode::CreateChild(int index,
                                                            const CContentList& content) {
    return MakeRow(owner, index, content);
}

// The room itself keeps its name. The caller may pass null for editAgain; otherwise it is told not
// to reopen the edit field.
bool CResourceRoomNode::Rename(const std::string&, bool* editAgain) {
    if (editAgain != nullptr) {
        *editAgain = false;
    }
    return false;
}

bool CResourceRoomNode::Open() {
    return owner->SelectTreeItem(GetTreeItem());
}

bool CResourceRoomNode::PasteServerItems(const std::vector<IdNameRecord>& items, int copy) {
    return PasteIntoResourceRoom(this, owner, items, copy);
}

bool CResourceRoomNode::PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) {
    return UploadIntoResourceRoom(this, owner, files, copy);
}

CResourceRoomItemNode::CResourceRoomItemNode(NODE_KIND kind, const ResourceRoomItem& item,
                                             CFolderController* owner)
    : CFolderNode(kind, owner), item(item) {
    NODE_FLAG flags = NODE_FLAG_HAS_DATES | NODE_FLAG_HAS_CHILDREN | NODE_FLAG_CAN_CREATE_FOLDER |
                      NODE_FLAG_CAN_DELETE | NODE_FLAG_CAN_RENAME | NODE_FLAG_CAN_PASTE;
    // Only data items can be copied, which matches ResourceRoomAccepts: it takes kind 16 but not
    // 15.
    if (kind != NODE_RESOURCE_FOLDER) {
        flags |= NODE_FLAG_CAN_COPY;
    }
    ChangeFlags(0, flags);
}

std::string CResourceRoomItemNode::GetPathPart() const {
    if (IsFolder()) {
        return item.folder;
    }
    // A data item adds two levels to the path: folder 0012 with file map.doc gives 0012/map.doc.
    // SplitLocation relies on this when it cuts twice.
    return service::AddTrailingSlash(item.folder) + item.file;
}

std::string CResourceRoomItemNode::GetName() const {
    return IsFolder() ? item.folder : item.title;
}

std::uint32_t CResourceRoomItemNode::GetCreationTime() const {
    // The registration time serves as both dates, since GetModifiedTime returns this value too.
    return static_cast<std::uint32_t>(item.registered);
}

void CResourceRoomItemNode::ShowInListView() {
    ShowResourceColumns(owner);
}

std::string CResourceRoomItemNode::GetColumnText(int column) const {
    switch (column) {
    case 0:
        return GetName();
    case 1:
        return IsFolder() ? std::string() : item.author;
    case 2:
        return FormatDateTimeShort(item.registered);
    default:
        return {};
    }
}

int CResourceRoomItemNode::GetIconIndex() const {
    // This index is for the file-type images chosen by ShowResourceColumns, whereas
    // GetTreeIconIndex returns numbers of the fixed node icons. The two must not be mixed.
    return GetShellIconIndex(IsFolder(), GetPathPart());
}

int CResourceRoomItemNode::GetTreeIconIndex(bool expanded) const {
    return IsFolder() && expanded ? ICON_FOLDER_OPEN : ICON_FOLDER_CLOSED;
}

bool CResourceRoomItemNode::ListChildren(CContentList& content) {
    return SearchInto(*this, request, content);
}

bool CResourceRoomItemNode::UpdateFromContent(int index, const CContentList& content) {
    const ResourceRoomItem* fresh = content.GetResourceRoomItem(index);
    if (fresh == nullptr) {
        return false;
    }
    // Only the row data is replaced. The kind and flags stay as the constructor set them, while
    // IsFolder follows the new row, so the index must name a row of the same sort.
    item = *fresh;
    return true;
}

std::unique_ptr<CFolderNode> CResourceRoomItemNode::CreateChild(int index,
                                                                const CContentList& content) {
    return MakeRow(owner, index, content);
}

// For a folder one cut is enough: room/maps gives parent room and name maps. For a data item at
// room/0012/map.doc the first cut takes off map.doc and the second gives parent room and name
// 0012. The file name is dropped, as the requests address an item by its folder.
void CResourceRoomItemNode::SplitLocation(std::string& parentPath, std::string& folderName) const {
    std::string fileName;
    service::SplitLocalPath(service::StripTrailingSlash(GetPath()), parentPath, fileName);
    if (IsFolder()) {
        folderName = fileName;
        return;
    }
    // Held in a string of its own because the second cut writes its result into parentPath.
    const std::string itemFolder = service::StripTrailingSlash(parentPath);
    service::SplitLocalPath(itemFolder, parentPath, folderName);
}

bool CResourceRoomItemNode::Delete() {
    if (!CanDelete()) {
        return false;
    }
    std::string parentPath, folderName;
    SplitLocation(parentPath, folderName);
    return IsFolder() ? request.DeleteFolder(parentPath, folderName)
                      : request.DeleteData(parentPath, folderName);
}

NodeJobStep CResourceRoomItemNode::PrepareDelete() {
    // An empty step tells the caller that this node may not be deleted.
    if (!CanDelete()) {
        return {};
    }
    std::string parentPath, folderName;
    SplitLocation(parentPath, folderName);
    // Made here, on the user-interface thread; the job's worker only runs it.
    auto job = std::make_shared<CResourceRoomRequest>(ResourceRoomRequestOwner(owner));
    // The step holds copies of the names and a share of the request, but not this node, so it can
    // still run after the node is gone.
    return [job, parentPath, folderName, isFolder = IsFolder()](IJobProgress& progress) {
        // The boxes belong to the running job's progress, so they can only be set here, and must
        // be set before the deletion starts.
        job->SetBoxes(&progress.Boxes());
        return job->DeleteNow(parentPath, folderName, isFolder);
    };
}

bool CResourceRoomItemNode::Rename(const std::string& newName, bool* editAgain) {
    if (editAgain != nullptr) {
        *editAgain = false;
    }
    if (!CanRename()) {
        return false;
    }
    std::string message;
    // Only a name that fails this check asks for another edit. A refused right or a failed request
    // returns false with editAgain still false.
    if (!ValidateFileName(newName, message)) {
        // The message goes in as an argument, so a percent sign in it is not read as a format.
        owner->ShowWarning("%s", message.c_str());
        if (editAgain != nullptr) {
            *editAgain = true;
        }
        return false;
    }
    std::string parentPath, folderName;
    SplitLocation(parentPath, folderName);
    if (IsFolder()) {
        if (!request.RenameFolder(parentPath, folderName, newName)) {
            return false;
        }
        // Changed only after the server agreed. The folder name is also this node's key and path
        // part, so both change with it.
        item.folder = newName;
        return true;
    }
    if (!request.RenameDataTitle(parentPath, folderName, newName)) {
        return false;
    }
    // The title is for display only: folder and file stay the same, so the item's path and key
    // survive the rename.
    item.title = newName;
    return true;
}

bool CResourceRoomItemNode::CreateFolder(const std::string& name) {
    if (!CanCreateFolder()) {
        return false;
    }
    return request.CreateFolder(GetPath(), name);
}

bool CResourceRoomItemNode::Open() {
    // A folder is opened by selecting it in the tree in every mode; the mode matters only for data
    // items.
    if (IsFolder()) {
        return owner->SelectTreeItem(GetTreeItem());
    }
    if (owner->GetMode() == 0) {
        return owner->OpenServerFile(this);
    }
    return owner->HandOverSelectedFile(this);
}

// This node is the target whether it is a folder or a data item, as both get the paste flag.
bool CResourceRoomItemNode::PasteServerItems(const std::vector<IdNameRecord>& items, int copy) {
    return PasteIntoResourceRoom(this, owner, items, copy);
}

bool CResourceRoomItemNode::PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) {
    return UploadIntoResourceRoom(this, owner, files, copy);
}

} // namespace dokubox
