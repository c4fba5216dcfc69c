/*
 * Carries out the listing, creating, pasting, renaming and deleting of WebDAV folders and files.
 * CDavListingNode holds what anything with a listing can do, CDavFolderNode adds the fixed
 * folders, and CDavItemNode is one entry found in a listing. Requests go through the controller's
 * session and answer with a status, where a negative value means failure. An item's address is
 * built from its entry's name, so a rename must change the server first and the entry afterwards.
 */
#include "dokubox/model/nodes/dav_folder_node.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/dav_ops.h"
#include "dokubox/model/ops/job_messages.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/model/ops/transfer/upload_job.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/display_text.h"
#include "dokubox/server/util/file_names.h"
#include "dokubox/server/util/shell_info.h"
#include "platform/file_size.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <algorithm>
#include <string_view>

namespace dokubox {

namespace {

// The view points into the entry and lasts no longer than the entry does.
std::string_view EntryName(const DavEntry& entry) {
    return std::string_view(entry.name);
}

// Entry names hold at most 259 bytes, never a cut double-byte character.
void SetEntryName(DavEntry& entry, const std::string& name) {
    service::CopyStringSafe(entry.name, name, sizeof(entry.name));
}

// The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
void ShowDavError(CFolderController* owner, int status) {
    owner->ShowWarning("%s", GetDavErrorText(status).c_str());
}

} // namespace

// The entries that stay keep their order. Both this listing and the binder search call it before
// names become nodes or addresses.
void RemoveUnsafeEntries(DavEntryList& entries) {
    // A name that is no single path element would address another place.
    entries.erase(
        std::remove_if(entries.begin(), entries.end(),
                       [](const DavEntry& e) { return !service::IsSafePathElement(EntryName(e)); }),
        entries.end());
}

int CDavListingNode::ReadListing(DavEntryList& entries) {
    return owner->GetDavSession().ListFolder(GetPath(), entries);
}

bool CDavListingNode::ListChildren(CContentList& content) {
    DavEntryList entries;
    const int status = ReadListing(entries);
    if (status < 0) {
        // The status is left in the content, where the caller can read why the listing failed. The
        // records already there are not touched.
        content.SetFailureStatus(status);
        return false;
    }
    // The records hold code page 932 names: a name it cannot hold is left
    // out, and the user told once per listing.
    if (const int unshown = owner->GetDavSession().UnshowableCount(); unshown > 0) {
        // Read after the listing, as the count belongs to the session and not to the returned
        // entries.
        owner->ShowInfo(
            platform::sjis("このフォルダには、名前に表示できない文字を含む項目が %d 個あります。")
                .c_str(),
            unshown);
    }
    RemoveUnsafeEntries(entries);
    content.SetDavEntries(entries);
    return true;
}

std::unique_ptr<CFolderNode> CDavListingNode::CreateChild(int index, const CContentList& content) {
    const DavEntry* entry = content.GetDavEntry(index);
    if (entry == nullptr) {
        return nullptr;
    }
    // Files and subfolders share one class; the kind records which it is, and IsFolder asks the
    // entry.
    return std::make_unique<CDavItemNode>(
        entry->IsCollection() ? NODE_DAV_SUBFOLDER : NODE_DAV_FILE, *entry, owner);
}

bool CDavListingNode::CanAccept(int sourceKind, const std::string& sourceUrl) const {
    switch (sourceKind) {
    case NODE_NONE:
    case NODE_DAV_SUBFOLDER:
    case NODE_DAV_FILE:
    case NODE_BINDER_DOCUMENT:
    case NODE_RESOURCE_FOLDER:
    case NODE_RESOURCE_ITEM:
        break;
    default:
        return false;
    }
    if (sourceUrl.empty()) {
        return false;
    }
    // A source without a node kind needs only an address; the test against the node's own branch
    // is skipped.
    if (sourceKind == NODE_NONE) {
        return true;
    }
    // Refuses a folder dropped onto itself or below itself. For node "x/a/b/" and source "x/a/"
    // the shared part is "x/a/", the source itself, so the answer is false.
    std::string prefix;
    service::CommonUrlPrefix(GetPath(), sourceUrl, prefix);
    return service::AddTrailingSlash(prefix) != sourceUrl;
}

bool CDavListingNode::CreateFolder(const std::string& name) {
    if (!CanCreateFolder()) {
        return false;
    }
    // A folder's own address, with the '/' that some servers (nginx) want
    // of a new folder's.
    const std::string url = service::AddTrailingSlash(GetPath()) + name + "/";
    // Checked on the finished address, so that nothing is sent for a node whose path is not a web
    // address.
    if (!service::IsHttpUrl(url)) {
        return false;
    }
    // The new folder is not added to any list here; showing it is left to the caller.
    const int status = MakeCollection(owner->GetDavSession(), url);
    if (status < 0) {
        ShowDavError(owner, status);
        return false;
    }
    return true;
}

bool CDavListingNode::PasteServerItems(const std::vector<IdNameRecord>& items, int copy) {
    if (items.empty()) {
        return true;
    }
    CFileOperation job(this, owner);
    bool done = false;
    // The first record's kind picks the routine for the whole list. An unknown kind leaves before
    // the refresh, as nothing has been started.
    switch (items.front().id) {
    case NODE_DAV_SUBFOLDER:
    case NODE_DAV_FILE:
        done = job.PasteDavItems(items, copy);
        break;
    case NODE_BINDER_DOCUMENT:
        done = job.PasteBinderDocuments(items, copy);
        break;
    case NODE_RESOURCE_FOLDER:
    case NODE_RESOURCE_ITEM:
        done = job.PasteResourceItems(items, copy);
        break;
    default:
        return false;
    }
    // The test is whether the job started, not whether it succeeded: a paste that stopped halfway
    // may already have changed the folder.
    if (job.Started()) {
        owner->RefreshIfCurrent(this);
    }
    return done;
}

bool CDavListingNode::PasteLocalFiles(const std::vector<IdNameRecord>& files, int copy) {
    if (files.empty()) {
        return true;
    }
    // Same pattern as the server paste: one job, and a refresh once it has started, even if the
    // upload then fails.
    CUploadJob job(this, owner);
    const bool done = job.Upload(files, copy);
    if (job.Started()) {
        owner->RefreshIfCurrent(this);
    }
    return done;
}

CDavFolderNode::CDavFolderNode(NODE_KIND kind, std::string name, std::string path,
                               CFolderController* owner)
    : CFixedFolderNode(kind, std::move(name), std::move(path), owner) {
    // Only adds flags, on top of those the fixed-folder base has set.
    ChangeFlags(0, NODE_FLAG_CAN_CREATE_FOLDER | NODE_FLAG_CAN_PASTE);
}

void CDavFolderNode::ShowInListView() {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_FILES);
    owner->GetListPane().SetImageSource(LIST_IMAGES_FILE_TYPES);
}

std::string CDavFolderNode::GetColumnText(int column) const {
    return column == 0 ? GetName() : std::string();
}

// Kinds without an icon of their own fall back to the open folder.
int CDavFolderNode::GetIconIndex() const {
    switch (GetKind()) {
    case NODE_PERSONAL_FOLDER:
        return ICON_PERSONAL_FOLDER;
    case NODE_SCHOOL_SHARED:
        return ICON_SCHOOL_SHARED;
    case NODE_TEACHER_SHARED:
        return ICON_TEACHER_SHARED;
    case NODE_MUNICIPALITY_SHARED:
        return ICON_MUNICIPALITY_SHARED;
    default:
        return ICON_FOLDER_OPEN;
    }
}

int CDavFolderNode::GetTreeIconIndex(bool /*expanded*/) const {
    return GetIconIndex();
}

// Fixed folders keep their names. The caller's flag is cleared so that the edit is not offered
// again.
bool CDavFolderNode::Rename(const std::string&, bool* editAgain) {
    if (editAgain != nullptr) {
        *editAgain = false;
    }
    return false;
}

bool CDavFolderNode::Open() {
    return owner->SelectTreeItem(GetTreeItem());
}

CPersonalFolderNode::CPersonalFolderNode(std::string name, std::string path,
                                         CFolderController* owner)
    : CDavFolderNode(NODE_PERSONAL_FOLDER, std::move(name), std::move(path), owner) {
    // The name passed in has been moved from and is replaced by one made from the user's name. The
    // kind list is given the same text.
    this->name = owner->GetProfile().GetUserName() + platform::sjis("の個人フォルダ");
    owner->GetFolderKinds().SetName(NODE_PERSONAL_FOLDER, this->name);
}

CDavItemNode::CDavItemNode(NODE_KIND kind, const DavEntry& entry, CFolderController* owner)
    : CDavListingNode(kind, owner), entry(entry) {
    // Files get the same flags as folders, the one for children included, so code that needs a
    // real folder must ask IsFolder.
    ChangeFlags(0, NODE_FLAG_HAS_DATES | NODE_FLAG_HAS_SIZE | NODE_FLAG_HAS_CHILDREN |
                       NODE_FLAG_CAN_CREATE_FOLDER | NODE_FLAG_CAN_DELETE | NODE_FLAG_CAN_RENAME |
                       NODE_FLAG_CAN_PASTE | NODE_FLAG_CAN_COPY);
}

// The address is built from this part, so a change to the entry's name changes what GetPath
// returns.
std::string CDavItemNode::GetPathPart() const {
    return std::string(EntryName(entry));
}

bool CDavItemNode::IsFolder() const {
    return entry.IsCollection() != 0;
}

std::uint32_t CDavItemNode::GetCreationTime() const {
    return static_cast<std::uint32_t>(entry.creationTime);
}

std::uint32_t CDavItemNode::GetModifiedTime() const {
    return static_cast<std::uint32_t>(entry.modifiedTime);
}

std::uint64_t CDavItemNode::GetSize() const {
    return static_cast<std::uint64_t>(entry.size);
}

void CDavItemNode::ShowInListView() {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_FILES);
    owner->GetListPane().SetImageSource(LIST_IMAGES_FILE_TYPES);
}

// A folder shows the type word and no size; a file shows its size in KB and no type. Both show the
// time of the last change.
std::string CDavItemNode::GetColumnText(int column) const {
    switch (column) {
    case 0:
        return GetName();
    case 1:
        return IsFolder() ? std::string() : platform::fileSizeInKB(GetSize());
    case 2:
        return IsFolder() ? platform::sjis("フォルダ") : std::string();
    case 3:
        return FormatDateTimeShort(GetModifiedTime());
    default:
        return {};
    }
}

int CDavItemNode::GetIconIndex() const {
    // Both arguments matter: a folder named "a.txt" must not get the icon of a text file.
    return GetShellIconIndex(IsFolder(), GetPathPart());
}

int CDavItemNode::GetTreeIconIndex(bool expanded) const {
    return expanded ? ICON_FOLDER_OPEN : ICON_FOLDER_CLOSED;
}

bool CDavItemNode::UpdateFromContent(int index, const CContentList& content) {
    const DavEntry* fresh = content.GetDavEntry(index);
    if (fresh == nullptr) {
        return false;
    }
    // Replaces the name, times and size together. With a bad index or another kind of content the
    // old entry stays.
    entry = *fresh;
    return true;
}

// A folder's address is used as GetPath gives it, while a file's must not end in a slash. Both
// ways of deleting use this, so they address the same resource.
std::string CDavItemNode::DeleteUrl() const {
    const std::string url = GetPath();
    return IsFolder() ? url : service::StripTrailingSlash(url);
}

// Deletes at once and reports through the controller. The node itself is not removed here; the
// caller acts on the result.
bool CDavItemNode::Delete() {
    if (!CanDelete()) {
        return false;
    }
    const int status = DeleteResource(owner->GetDavSession(), DeleteUrl());
    if (status < 0) {
        ShowDavError(owner, status);
        return false;
    }
    return true;
}

NodeJobStep CDavItemNode::PrepareDelete() {
    if (!CanDelete()) {
        return {};
    }
    // The step owns a copy of the address and does not use the node again, but the session must
    // live until it has run. It returns false after a warning so that the job knows this item
    // failed.
    return [session = &owner->GetDavSession(), url = DeleteUrl()](IJobProgress& progress) {
        const int status = DeleteResource(*session, url);
        if (status < 0) {
            JobWarning(progress, GetDavErrorText(status));
            return false;
        }
        return true;
    };
}

// The work sits in a lambda so that each early return still passes the one place that writes
// editAgain. retry is set only where another name could help: an invalid name or one already
// taken.
bool CDavItemNode::Rename(const std::string& newName, bool* editAgain) {
    bool retry = false;
    const bool done = [&] {
        if (!CanRename()) {
            return false;
        }
        std::string message;
        if (!ValidateFileName(newName, message)) {
            owner->ShowWarning("%s", message.c_str());
            retry = true;
            return false;
        }
        // The closing slash must go before the split, or the last part of "x/a/old/" would be
        // empty.
        std::string oldUrl = service::StripTrailingSlash(GetPath());
        if (!service::IsHttpUrl(oldUrl)) {
            return false;
        }
        // For "x/a/old.txt" the last slash is at 3, so oldName is "old.txt" and, with the new name
        // "new.txt", newUrl becomes "x/a/new.txt".
        const std::size_t slash = oldUrl.rfind('/');
        const std::string oldName = oldUrl.substr(slash + 1);
        std::string newUrl = oldUrl.substr(0, slash) + "/" + newName;

        // Any other entry of that name (also one that differs only in case or
        // kana type) would be replaced by the MOVE: the item's own entry is
        // the only one the new name may match.
        DavEntry found;
        const int lookup = owner->GetDavSession().FindInParentListing(newUrl, found, oldName);
        if (lookup < 0) {
            ShowDavError(owner, lookup);
            return false;
        }
        // Zero means another entry has the name, a negative status that the look-up failed; only a
        // positive one lets the rename go on.
        if (lookup == 0) {
            owner->ShowWarning(
                platform::sjis("ファイル'%s'は既に存在します。別の名前を付けてください。").c_str(),
                newName.c_str());
            retry = true;
            return false;
        }
        // The slashes are added after the look-up, which works on the bare name, and to both
        // addresses, so that the move names a collection on each side.
        if (IsFolder()) {
            oldUrl += "/";
            newUrl += "/";
        }
        const int moved = owner->GetDavSession().CopyOrMove(oldUrl, newUrl, 0);
        if (moved < 0) {
            ShowDavError(owner, moved);
            return false;
        }
        // Only after the server has agreed: with the entry changed earlier, a failed move would
        // leave the node pointing at an address that does not exist.
        SetEntryName(entry, newName);
        return true;
    }();
    if (editAgain != nullptr) {
        *editAgain = retry;
    }
    return done;
}

bool CDavItemNode::Open() {
    // Folders are selected in the tree in every mode; the mode matters for files only.
    if (IsFolder()) {
        return owner->SelectTreeItem(GetTreeItem());
    }
    if (owner->GetMode() == 0) {
        return owner->OpenServerFile(this);
    }
    return owner->HandOverSelectedFile(this);
}

} // namespace dokubox
