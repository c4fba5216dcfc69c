/*
 * Shows the user's home folder as a place of its own in the tree, standing for a folder that lies
 * elsewhere. The target in `home` (kind, path and key) steers everything: SetTarget stores it and
 * drops the old children, a refresh then calls ListChildren, which builds a listing for that kind,
 * and CreateChild turns its entries into nodes. Both switch on home.kind and must agree on which
 * sort of content a kind uses. Several failures make the node forget its target, after which it
 * lists as empty.
 */
#include "dokubox/model/nodes/home_node.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/binder_nodes.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/directory_nodes.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/nodes/resource_room_nodes.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/home_folder_request.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/text.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

namespace dokubox {

namespace {

// The kinds whose places a pupil may only look at, below the home node too.
bool IsReadOnlyForPupils(int kind) {
    switch (kind) {
    case NODE_BINDER_SUBFOLDER:
    case NODE_RESOURCE_ROOM:
    case NODE_RESOURCE_FOLDER:
        return true;
    default:
        return IsClassBinderDirectoryKind(kind);
    }
}

// The places whose list shows node icons rather than file-type icons.
bool ShowsNodeIcons(int kind) {
    switch (kind) {
    case NODE_SCHOOL_SHARED:
    case NODE_CLASS_BINDER:
    case NODE_RESOURCE_ROOM:
        return true;
    default:
        return IsClassBinderDirectoryKind(kind);
    }
}

// The places whose requests go to the stored path itself.
bool RequestsStoredPath(int kind) {
    // ListChildren refuses a kind named here unless home.path passes IsServerPath. The school's
    // shared folder is absent because its address comes from the path builder, not from the stored
    // path.
    switch (kind) {
    case NODE_DAV_SUBFOLDER:
    case NODE_BINDER_SUBFOLDER:
    case NODE_RESOURCE_ROOM:
    case NODE_RESOURCE_FOLDER:
    case NODE_CLASS_BINDER_OF_CLASS:
        return true;
    default:
        return false;
    }
}

// The fields are separated by the control character 1, so spaces and punctuation in a name do not
// split it.
std::vector<std::string> KeyParts(const std::string& key) {
    std::vector<std::string> parts;
    service::SplitString(key, "\x01", parts);
    return parts;
}

} // namespace

// A key holds its numbers from the outermost level inwards and the display name last. For a class,
// the parts 7, 3, 12 and A give first number 7, grade 3, class id 12 and name A. A part count that
// does not fit the kind gives null, and no node is made.
std::unique_ptr<CFolderNode> CHomeNode::MakeDirectoryLevel(const std::vector<std::string>& parts) {
    switch (home.kind) {
    case NODE_CLASS_BINDER_YEAR:
        if (parts.size() == 2) {
            return std::make_unique<CClassBinderYearNode>(LeadingDecimal(parts[0]), parts[1],
                                                          owner);
        }
        break;
    case NODE_CLASS_BINDER_GRADE:
        if (parts.size() == 3) {
            return std::make_unique<CClassBinderGradeNode>(
                LeadingDecimal(parts[0]), LeadingDecimal(parts[1]), parts[2], owner);
        }
        break;
    case NODE_CLASS_BINDER_OF_CLASS:
        if (parts.size() == 4) {
            const int grade = LeadingDecimal(parts[1]);
            const int classId = LeadingDecimal(parts[2]);
            return std::make_unique<CClassBinderOfClassNode>(
                LeadingDecimal(parts[0]), grade, classId, parts[3],
                owner->GetPathBuilder().GetClassBinderPath(grade, classId, {}), owner);
        }
        break;
    default:
        break;
    }
    return nullptr;
}

CHomeNode::CHomeNode(std::string name, CFolderController* owner)
    : CVirtualFolderNode(NODE_HOME, std::move(name), owner) {
    // CFolderNode::GetPath asks the controller for this node when it meets an absolute-path flag,
    // so the node registers itself as soon as it exists.
    owner->SetHomeNode(this);
}

void CHomeNode::SetTarget(const HomeFolderInfo& target) {
    home = target;
    // The flag sits on the home node itself, so IsStudentRestricted finds it on the way up from
    // anything below. It is set anew for each target, because the previous one may have been of
    // another kind.
    ChangeFlags(NODE_FLAG_STUDENT_READ_ONLY,
                IsReadOnlyForPupils(home.kind) ? NODE_FLAG_STUDENT_READ_ONLY : 0);
    // The children were made for the previous target. Nothing is listed here; the new children
    // appear with the next refresh.
    RemoveChildItems();
}

void CHomeNode::ClearTarget() {
    home = HomeFolderInfo{};
    RemoveChildItems();
}

// With kind 0 the next ListChildren succeeds with an empty listing and makes no request. The other
// fields of the target stay as they are.
void CHomeNode::Forget() {
    home.kind = 0;
    home.path.clear();
}

void CHomeNode::RemoveChildItems() {
    IFolderTreeView* tree = owner->GetTreeView();
    if (tree == nullptr || GetTreeItem() == kNoTreeItem) {
        return;
    }
    // Asks for the first child afresh each time, since the deleted item can no longer lead to its
    // sibling. If a deletion is refused, the same child would come back for ever, hence the break.
    for (TreeItem child = tree->GetFirstChildItem(GetTreeItem()); child != kNoTreeItem;
         child = tree->GetFirstChildItem(GetTreeItem())) {
        if (!tree->DeleteItem(child)) {
            break;
        }
    }
}

void CHomeNode::ShowInListView() {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_FILES);
    owner->GetListPane().SetImageSource(ShowsNodeIcons(home.kind) ? LIST_IMAGES_NODE_ICONS
                                                                  : LIST_IMAGES_FILE_TYPES);
}

std::string CHomeNode::GetColumnText(int column) const {
    return column == 0 ? GetName() : std::string();
}

int CHomeNode::GetIconIndex() const {
    return ICON_HOME;
}

int CHomeNode::GetTreeIconIndex(bool /*expanded*/) const {
    return ICON_HOME;
}

bool CHomeNode::IsServerPath(const std::string& path) const {
    return owner->GetStartValues().server.Holds(path);
}

bool CHomeNode::ListChildren(CContentList& content) {
    content.Clear();
    // Having no home is not a failure: the empty listing lets the refresh remove the children that
    // are still shown, without a warning.
    if (!owner->GetHomeRequest().HasHome()) {
        Forget();
        return true;
    }
    if (home.kind == 0) {
        return true;
    }
    // The stored path comes from the server: it must name a place of this
    // school server before anything is requested with it.
    if (RequestsStoredPath(home.kind) && !IsServerPath(home.path)) {
        owner->GetLog().Trace("[home] stored path refused: %s", home.path.c_str());
        Forget();
        return false;
    }
    switch (home.kind) {
    // Like most kinds here, yields a single entry that stands for the home folder itself; its
    // contents are listed by the child node made from it.
    case NODE_SCHOOL_SHARED: {
        FolderKindInfo record;
        record.visibility = 7;
        record.parentKind = NODE_SCHOOL_SHARED;
        record.kind = NODE_SCHOOL_SHARED;
        record.name = platform::sjis("校内の共有フォルダ");
        record.param = owner->GetPathBuilder().GetSchoolSharedPath();
        content.SetFolderKinds({record});
        return true;
    }
    case NODE_DAV_SUBFOLDER:
    case NODE_BINDER_SUBFOLDER: {
        DavEntry entry;
        // The folder's own entry is looked up in the listing of its parent, because CreateChild
        // needs a DavEntry to build the node from.
        const int status = owner->GetDavSession().FindInParentListing(
            service::StripTrailingSlash(home.path), entry);
        if (status != 0) {
            Forget();
            // Only negative results are passed on as the failure status; for a positive one
            // CFolderNode::Refresh falls back to its general error text.
            if (status < 0) {
                content.SetFailureStatus(status);
            }
            return false;
        }
        content.SetDavEntries(DavEntryList{entry});
        return true;
    }
    case NODE_RESOURCE_ROOM:
        content.SetFolderKinds({FolderKindInfo(7, NODE_RESOURCE_ROOM, NODE_RESOURCE_ROOM,
                                               platform::sjis("資料室"), home.path)});
        return true;
    case NODE_RESOURCE_FOLDER: {
        std::string parent, folder;
        // The request takes the parent and the folder's name separately: root/a/b/ loses its slash
        // and is split into the folder b and the path before it.
        service::SplitLocalPath(service::StripTrailingSlash(home.path), parent, folder);
        CResourceRoomRequest details(ResourceRoomRequestOwner(owner));
        std::vector<ResourceRoomItem> rows;
        std::vector<std::string> extras;
        if (!details.GetDetailNow(parent, folder, rows, extras)) {
            Forget();
            return false;
        }
        // Rows are filtered before they enter the content, so CreateChild sees only those that
        // were kept. If none is left, the listing is empty but still succeeds.
        RemoveUnsafeRows(owner, rows);
        content.SetResourceRoomItems(rows);
        return true;
    }
    case NODE_CLASS_BINDER_LIST:
        content.SetFolderKinds({FolderKindInfo(5, NODE_CLASS_BINDER_LIST, NODE_CLASS_BINDER_LIST,
                                               platform::sjis("学級のフォルヴァン"), home.path)});
        return true;
    case NODE_CLASS_BINDER_YEAR:
    case NODE_CLASS_BINDER_GRADE:
    case NODE_CLASS_BINDER_OF_CLASS: {
        // The directory level is rebuilt from its key: ids and name.
        const std::vector<std::string> parts = KeyParts(home.homeKey);
        // Relies on the kinds for year, grade and class having consecutive values: they need 2, 3
        // and 4 parts, as in MakeDirectoryLevel. The check also guarantees that parts.back() below
        // has an element to return.
        if (parts.size() != static_cast<std::size_t>(home.kind - NODE_CLASS_BINDER_YEAR + 2)) {
            return false;
        }
        content.SetFolderKinds({FolderKindInfo(0, home.kind, 0, parts.back(), home.homeKey)});
        return true;
    }
    default:
        // Places whose node classes this client does not show here.
        return false;
    }
}

// Each case reads the sort of record that ListChildren stored for the same kind. Without a record
// at the index the child stays null, and AddChild leaves the entry out.
std::unique_ptr<CFolderNode> CHomeNode::CreateChild(int index, const CContentList& content) {
    std::unique_ptr<CFolderNode> child;
    switch (home.kind) {
    case NODE_SCHOOL_SHARED:
        if (const FolderKindInfo* record = content.GetFolderKind(index)) {
            child = std::make_unique<CSchoolSharedFolderNode>(
                record->name, owner->GetPathBuilder().GetSchoolSharedPath(), owner);
        }
        break;
    case NODE_DAV_SUBFOLDER:
        if (const DavEntry* entry = content.GetDavEntry(index)) {
            child = std::make_unique<CDavItemNode>(NODE_DAV_SUBFOLDER, *entry, owner);
        }
        break;
    case NODE_BINDER_SUBFOLDER:
        if (const DavEntry* entry = content.GetDavEntry(index)) {
            child = std::make_unique<CBinderSubfolderNode>(*entry, owner);
        }
        break;
    case NODE_RESOURCE_ROOM:
        if (const FolderKindInfo* record = content.GetFolderKind(index)) {
            child = std::make_unique<CResourceRoomNode>(record->name, record->param, owner);
        }
        break;
    case NODE_RESOURCE_FOLDER:
        if (const ResourceRoomItem* row = content.GetResourceRoomItem(index)) {
            child = std::make_unique<CResourceRoomItemNode>(NODE_RESOURCE_FOLDER, *row, owner);
        }
        break;
    case NODE_CLASS_BINDER_LIST:
        if (const FolderKindInfo* record = content.GetFolderKind(index)) {
            child = std::make_unique<CClassBinderListNode>(record->name, record->param, owner);
        }
        break;
    case NODE_CLASS_BINDER_YEAR:
    case NODE_CLASS_BINDER_GRADE:
    case NODE_CLASS_BINDER_OF_CLASS:
        if (const FolderKindInfo* record = content.GetFolderKind(index)) {
            child = MakeDirectoryLevel(KeyParts(record->param));
        }
        break;
    default:
        break;
    }
    if (child) {
        // Done after construction, so it overrides the rights the child's class gave itself: the
        // home folder cannot be deleted, renamed or copied from here. The absolute-path flag makes
        // GetPath use the home node's part for the child and start the addresses of everything
        // below it from that part.
        child->ChangeFlags(NODE_FLAG_CAN_DELETE | NODE_FLAG_CAN_RENAME | NODE_FLAG_CAN_COPY,
                           NODE_FLAG_ABSOLUTE_PATH);
    }
    return child;
}

} // namespace dokubox
