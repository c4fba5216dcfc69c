/*
 * Decides what a drag over the client may do and carries out the drop. Enter, over and drop each
 * read the transfer data afresh and store its source path in the clipboard object. Decide finds
 * the node under the pointer and lets Rules settle the effect. OnDrop runs that decision again
 * instead of relying on the last drag-over, then hands the items to the target node and refreshes
 * the current folder.
 */
#include "dokubox/model/ops/transfer/drop_in.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/transfer/clipboard_ops.h"
#include "dokubox/model/ops/transfer/transfer_data.h"
#include "dokubox/server/dav/dav_session.h"

namespace dokubox {
namespace {

constexpr int kNoEffect = 0;
constexpr int kCopy = 1;
constexpr int kMove = 2;

// Kinds that are always copied: local files, binder boxes and documents,
// resource-room entries, the binder lists and the municipality's folder.
bool AlwaysCopied(int kind) {
    // The ranges lean on the numeric order of the node kinds: a kind inserted between two bounds
    // becomes copy-only too.
    return kind == NODE_NONE || (kind >= NODE_BINDER_AREA && kind <= NODE_RESOURCE_ITEM) ||
           (kind >= NODE_CLASS_BINDER_LIST && kind <= NODE_STUDENT_BINDER) ||
           kind == NODE_MUNICIPALITY_SHARED;
}

} // namespace

void CDropIn::OnDragEnter(const QMimeData* data) {
    c.GetClipboard().SetPasteSourcePath(ReadTransferData(data).sourcePath);
}

void CDropIn::OnDragLeave() {
    if (IFolderTreeView* tree = c.GetTreeView()) {
        tree->SetDropHighlightItem(kNoTreeItem);
    }
    if (IFileListView* list = c.GetListView()) {
        list->SetDropHighlight(-1);
    }
}

int CDropIn::Rules(const CNodeRef& target, int proposed, const TransferData& data) const {
    if (target.IsNull() || data.items.empty()) {
        return kNoEffect;
    }
    if (target.IsStudentRestricted()) {
        return kNoEffect;
    }
    if (data.kind == TransferKind::ServerItems && target.GetPath() == data.sourcePath) {
        return kNoEffect; // the items come from this folder
    }
    // One refused item refuses the whole drop, so a mixed selection is not pasted in part.
    for (const IdNameRecord& item : data.items) {
        // The login goes to the school server only.
        const bool foreign = data.kind == TransferKind::ServerItems &&
                             !c.GetDavSession().IsSchoolServerUrl(item.name);
        if (foreign || !target.CanAccept(item.id, item.name)) {
            return kNoEffect;
        }
    }
    // The first item's kind stands for all of them. A proposed move (2) of local files, kind
    // NODE_NONE, comes back as 1.
    const int kind = data.items.front().id;
    if (AlwaysCopied(kind)) {
        return kCopy;
    }
    const int targetKind = target.GetKind();
    if (targetKind == NODE_RESOURCE_ROOM || targetKind == NODE_RESOURCE_FOLDER) {
        return kCopy;
    }
    return proposed;
}

int CDropIn::Decide(int x, int y, int proposed, const TransferData& data, bool highlight,
                    CNodeRef* target) {
    IFolderTreeView* tree = c.GetTreeView();
    IFileListView* list = c.GetListView();
    TreeItem treeHighlight = kNoTreeItem;
    int listHighlight = -1;
    int effect = kNoEffect;
    if (tree != nullptr && tree->IsPointInside(x, y)) {
        // ScreenToClient changes its arguments in place, so it is given copies of the point.
        int cx = x;
        int cy = y;
        tree->ScreenToClient(cx, cy);
        *target = tree->NodeFromPoint(cx, cy);
        effect = Rules(*target, proposed, data);
        if (effect != kNoEffect) {
            treeHighlight = target->GetTreeItem();
        }
    } else if (list != nullptr && list->IsPointInside(x, y)) {
        int cx = x;
        int cy = y;
        list->ScreenToClient(cx, cy);
        *target = list->NodeFromPoint(cx, cy);
        if (!target->IsFolder()) {
            *target = nullptr;
        }
        effect = Rules(*target, proposed, data);
        // A refused target skips the search and leaves the row at -1, which means no highlight.
        for (int i = 0; effect != kNoEffect && i < list->GetItemCount(); ++i) {
            if (list->GetItemNode(i) == target->Get()) {
                listHighlight = i;
            }
        }
    }
    // Both views are set on each drag-over, so a highlight left in the tree goes out when the
    // pointer moves to the list.
    if (highlight && tree != nullptr) {
        tree->SetDropHighlightItem(treeHighlight);
    }
    if (highlight && list != nullptr) {
        list->SetDropHighlight(listHighlight);
    }
    return effect;
}

void CDropIn::OnDragOver(int x, int y, int* effect, const QMimeData* data) {
    const TransferData read = ReadTransferData(data);
    c.GetClipboard().SetPasteSourcePath(read.sourcePath);
    CNodeRef target;
    *effect = Decide(x, y, *effect, read, true, &target);
}

void CDropIn::OnDrop(int x, int y, int* effect, const QMimeData* data) {
    TransferData read = ReadTransferData(data);
    c.GetClipboard().SetPasteSourcePath(read.sourcePath);
    CNodeRef target;
    *effect = Decide(x, y, *effect, read, false, &target);
    // Decide ran without touching the highlight, so the one from the last drag-over is taken down
    // here, for a refused drop as well.
    OnDragLeave();
    if (*effect == kNoEffect || target.GetPath().empty()) {
        return;
    }
    // Effect 2 gives copy 0 and effect 1 gives copy 1; no effect has already returned above.
    const int copy = *effect == kMove ? 0 : 1;
    if (read.kind == TransferKind::ServerItems) {
        if (read.titles) {
            c.GetClipboard().SetPasteTitles(*read.titles);
        }
        target.PasteServerItems(read.items, copy);
    } else {
        target.PasteLocalFiles(read.items, copy);
    }
    c.RefreshCurrentFolder();
}

} // namespace dokubox
