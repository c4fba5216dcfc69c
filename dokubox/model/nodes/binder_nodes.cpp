/*
 * Gives the binder boxes, their subfolders and their documents their behaviour as tree and list
 * nodes. Boxes and subfolders derive from different bases, so what they share (listing, child
 * creation, the drop test, pasting) sits in free functions that both call. A listing goes through
 * CBinderFileHelper into a CContentList of binder kind, and CreateChild and UpdateFromContent then
 * read that list by index. Constructors adjust the flags their base has set, and methods such as
 * Delete test those flags before any request.
 */
#include "dokubox/model/nodes/binder_nodes.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/dav_ops.h"
#include "dokubox/model/ops/job_messages.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/model/ops/server_paste.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/display_text.h"
#include "dokubox/server/util/shell_info.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

namespace dokubox {

namespace {

// A failed search returns before SetBinderEntries, so content keeps what it held. A folder that
// lists as empty still succeeds and replaces the content with an empty list.
bool ListBinderFolder(CFolderNode& node, CBinderFileHelper& helper, CContentList& content) {
    std::vector<BinderEntry> entries;
    if (!helper.Search(node.GetPath(), entries)) {
        return false;
    }
    content.SetBinderEntries(entries);
    return true;
}

// The index is a place in the content's own order. It gives null when it is out of range or when
// the content holds another kind of record.
std::unique_ptr<CFolderNode> MakeBinderChild(CFolderController* owner, int index,
                                             const CContentList& content) {
    const BinderEntry* entry = content.GetBinderEntry(index);
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->davEntry.IsCollection()) {
        return std::make_unique<CBinderSubfolderNode>(entry->davEntry, owner);
    }
    return std::make_unique<CBinderDocumentNode>(*entry, owner);
}

// Binder documents and subfolders, never into themselves or below.
bool AcceptsIntoBinder(const CFolderNode& node, int sourceKind, const std::string& sourceUrl) {
    if (sourceKind != NODE_BINDER_DOCUMENT && sourceKind != NODE_BINDER_SUBFOLDER) {
        return false;
    }
    if (sourceUrl.empty()) {
        return false;
    }
    // The node is the source, or lies below it, when the part both addresses share is the whole
    // source. Source "x/a/" and node "x/a/b/" share "x/a/", which equals the source, so the drop
    // is refused. Source "x/a/c/" shares only "x/a/" with that node and is accepted.
    std::string prefix;
    service::CommonUrlPrefix(node.GetPath(), sourceUrl, prefix);
    return service::AddTrailingSlash(prefix) != sourceUrl;
}

bool PasteIntoBinder(CFolderNode* node, CFolderController* owner,
                     const std::vector<IdNameRecord>& items, int copy) {
    // Nothing to paste counts as success, with no job and no refresh.
    if (items.empty()) {
        return true;
    }
    // The first record's kind decides for the whole list.
    const int first = items.front().id;
    if (first != NODE_BINDER_DOCUMENT && first != NODE_BINDER_SUBFOLDER) {
        return false;
    }
    CFileOperation job(node, owner);
    const bool done = job.PasteIntoBinderFolder(items, copy);
    // The refresh comes after the job, so that the list is read again with the pasted items in it.
    if (done) {
        owner->RefreshIfCurrent(node);
    }
    return done;
}

void ShowBinderColumns(CFolderController* owner) {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_BINDER);
    owner->GetListPane().SetImageSource(LIST_IMAGES_FILE_TYPES);
}

// Clearing editAgain tells the caller not to reopen the name for editing; the flag may be null.
bool RefuseRename(bool* editAgain) {
    if (editAgain != nullptr) {
        *editAgain = false;
    }
    return false;
}

} // namespace

CBinderFolderNode::CBinderFolderNode(NODE_KIND kind, std::string name, std::string path,
                                     CFolderController* owner)
    : CFixedFolderNode(kind, std::move(name), std::move(path), owner) {
    // The first argument names the flags to clear, the second those to set; here nothing is
    // cleared.
    ChangeFlags(0, NODE_FLAG_CAN_CREATE_FOLDER | NODE_FLAG_CAN_PASTE);
}

void CBinderFolderNode::ShowInListView() {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_FILES);
    owner->GetListPane().SetImageSource(LIST_IMAGES_FILE_TYPES);
}

std::string CBinderFolderNode::GetColumnText(int column) const {
    return column == 0 ? GetName() : std::string();
}

// The node's kind picks the icon, so derived boxes need no override. A class box and the class box
// list share one, and kinds not named here get the general binder icon.
int CBinderFolderNode::GetIconIndex() const {
    switch (GetKind()) {
    case NODE_PERSONAL_BINDER:
        return ICON_PERSONAL_BINDER;
    case NODE_CLASS_BINDER:
    case NODE_CLASS_BINDER_LIST:
        return ICON_CLASS_BINDER;
    default:
        return ICON_BINDER_AREA;
    }
}

int CBinderFolderNode::GetTreeIconIndex(bool /*expanded*/) const {
    return GetIconIndex();
}

// Passes the box's own helper, which keeps the search's address and target in its members while
// the call runs.
bool CBinderFolderNode::ListChildren(CContentList& content) {
    return ListBinderFolder(*this, fileHelper, content);
}

std::unique_ptr<CFolderNode> CBinderFolderNode::CreateChild(int index,
                                                            const CContentList& content) {
    return MakeBinderChild(owner, index, content);
}

bool CBinderFolderNode::Rename(const std::string&, bool* editAgain) {
    return RefuseRename(editAgain);
}

// A box opens by becoming the selected tree item; no file is involved.
bool CBinderFolderNode::Open() {
    return owner->SelectTreeItem(GetTreeItem());
}

bool CAcceptingBinderNode::CanAccept(int sourceKind, const std::string& sourceUrl) const {
    return AcceptsIntoBinder(*this, sourceKind, sourceUrl);
}

void CAcceptingBinderNode::ShowInListView() {
    ShowBinderColumns(owner);
}

bool CAcceptingBinderNode::PasteServerItems(const std::vector<IdNameRecord>& items, int copy) {
    return PasteIntoBinder(this, owner, items, copy);
}

CPersonalBinderNode::CPersonalBinderNode(std::string name, std::string path,
                                         CFolderController* owner)
    : CAcceptingBinderNode(NODE_PERSONAL_BINDER, std::move(name), std::move(path), owner) {
    ChangeFlags(0, NODE_FLAG_CAN_COPY);
    // The name passed in was moved into the base and is replaced here. this-> is needed because
    // the parameter hides the member. The kind list gets the same text, so both places show one
    // name.
    this->name = owner->GetProfile().GetUserName() + platform::sjis("の個人フォルヴァン");
    owner->GetFolderKinds().SetName(NODE_PERSONAL_BINDER, this->name);
}

CClassBinderNode::CClassBinderNode(NODE_KIND kind, std::string name, std::string path,
                                   CFolderController* owner)
    : CAcceptingBinderNode(kind, std::move(name), std::move(path), owner) {
    // Takes back the paste flag that CBinderFolderNode's constructor has just set, so this must
    // run after the base constructor.
    ChangeFlags(NODE_FLAG_CAN_PASTE, NODE_FLAG_STUDENT_READ_ONLY);
}

CBinderSubfolderNode::CBinderSubfolderNode(const DavEntry& entry, CFolderController* owner)
    : CDavItemNode(NODE_BINDER_SUBFOLDER, entry, owner) {
    // The mask of all ones clears every flag CDavItemNode has set before the new ones go in. The
    // dates and size flags are not set again, so a subfolder offers neither.
    ChangeFlags(~NODE_FLAG{0}, NODE_FLAG_FIXED | NODE_FLAG_HAS_CHILDREN |
                                   NODE_FLAG_CAN_CREATE_FOLDER | NODE_FLAG_CAN_DELETE |
                                   NODE_FLAG_CAN_RENAME | NODE_FLAG_CAN_PASTE | NODE_FLAG_CAN_COPY);
}

bool CBinderSubfolderNode::CanAccept(int sourceKind, const std::string& sourceUrl) const {
    return AcceptsIntoBinder(*this, sourceKind, sourceUrl);
}

void CBinderSubfolderNode::ShowInListView() {
    ShowBinderColumns(owner);
}

// Replaces the file columns of CDavItemNode, whose size, type and date would fall under binder
// headings.
std::string CBinderSubfolderNode::GetColumnText(int column) const {
    return column == 0 ? GetName() : std::string();
}

// Must fill the content with binder records: CreateChild and UpdateFromContent below ask for that
// kind and would get null from a plain WebDAV listing.
bool CBinderSubfolderNode::ListChildren(CContentList& content) {
    return ListBinderFolder(*this, fileHelper, content);
}

bool CBinderSubfolderNode::UpdateFromContent(int index, const CContentList& content) {
    const BinderEntry* fresh = content.GetBinderEntry(index);
    if (fresh == nullptr) {
        return false;
    }
    // Only the WebDAV part of the record is kept; the name and path come from it.
    entry = fresh->davEntry;
    return true;
}

std::unique_ptr<CFolderNode> CBinderSubfolderNode::CreateChild(int index,
                                                               const CContentList& content) {
    return MakeBinderChild(owner, index, content);
}

bool CBinderSubfolderNode::Rename(const std::string& newName, bool* editAgain) {
    if (editAgain != nullptr) {
        *editAgain = false;
    }
    // Typing "Report" gives "report". If the folder is already called "report", the method
    // succeeds at once. If it is called "Report", the names differ and the base class carries out
    // the rename.
    std::string lowered = newName;
    service::ToLowerAscii(lowered);
    if (lowered == GetName()) {
        return true;
    }
    return CDavItemNode::Rename(lowered, editAgain);
}

bool CBinderSubfolderNode::PasteServerItems(const std::vector<IdNameRecord>& items, int copy) {
    return PasteIntoBinder(this, owner, items, copy);
}

CBinderDocumentNode::CBinderDocumentNode(const BinderEntry& entry, CFolderController* owner)
    : CFolderNode(NODE_BINDER_DOCUMENT, owner), binderEntry(entry) {
    ChangeFlags(0, NODE_FLAG_HAS_DATES | NODE_FLAG_HAS_CHILDREN | NODE_FLAG_CAN_CREATE_FOLDER |
                       NODE_FLAG_CAN_DELETE | NODE_FLAG_CAN_PASTE | NODE_FLAG_CAN_COPY);
}

void CBinderDocumentNode::ShowInListView() {
    // Sets the images only and leaves the column mode as it is.
    owner->GetListPane().SetImageSource(LIST_IMAGES_FILE_TYPES);
}

std::string CBinderDocumentNode::GetColumnText(int column) const {
    switch (column) {
    case 0:
        return GetName();
    case 1:
        return binderEntry.author;
    case 2:
        return FormatDateTimeShort(binderEntry.creationTime);
    case 3:
        return binderEntry.isTemplate ? platform::sjis("○") : std::string();
    default:
        return {};
    }
}

// The false says the item is no folder, so the icon follows from the file name.
int CBinderDocumentNode::GetIconIndex() const {
    return GetShellIconIndex(false, binderEntry.name);
}

int CBinderDocumentNode::GetTreeIconIndex(bool /*expanded*/) const {
    return ICON_FOLDER_CLOSED;
}

bool CBinderDocumentNode::UpdateFromContent(int index, const CContentList& content) {
    const BinderEntry* fresh = content.GetBinderEntry(index);
    if (fresh == nullptr) {
        return false;
    }
    // Takes the whole record, so a new author, creation time or template mark shows as well as the
    // WebDAV data.
    binderEntry = *fresh;
    return true;
}

bool CBinderDocumentNode::Delete() {
    if (!CanDelete()) {
        return false;
    }
    // A document is addressed without a closing slash, the form that stands for a collection. The
    // call waits for the server's answer, and a negative status is shown to the user.
    const int status =
        DeleteResource(owner->GetDavSession(), service::StripTrailingSlash(GetPath()));
    if (status < 0) {
        owner->ShowWarning("%s", GetDavErrorText(status).c_str());
        return false;
    }
    return true;
}

NodeJobStep CBinderDocumentNode::PrepareDelete() {
    if (!CanDelete()) {
        return {};
    }
    // The address is worked out now and held by value, so the step does not go back to the node
    // when it runs. The session is held by pointer and must outlive the step. Errors go to the
    // job's progress instead of the controller.
    return [session = &owner->GetDavSession(),
            url = service::StripTrailingSlash(GetPath())](IJobProgress& progress) {
        const int status = DeleteResource(*session, url);
        if (status < 0) {
            JobWarning(progress, GetDavErrorText(status));
            return false;
        }
        return true;
    };
}

bool CBinderDocumentNode::Rename(const std::string&, bool* editAgain) {
    return RefuseRename(editAgain);
}

bool CBinderDocumentNode::Open() {
    // Mode 0 opens the document itself; in the other modes the choice is handed over.
    if (owner->GetMode() == 0) {
        return owner->OpenServerFile(this);
    }
    return owner->HandOverSelectedFile(this);
}

} // namespace dokubox
