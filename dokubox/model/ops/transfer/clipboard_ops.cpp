/*
 * Puts selected server items on the system clipboard and pastes clipboard content, either server
 * items or local files, into a folder. Copying goes through the controller's drag-out object, so
 * clipboard and drag share one item collection. Pasting reads the clipboard into a TransferData,
 * picks a target from the pointer or focus, and asks Refusal before handing the items to the
 * target node. CanPasteHere runs similar checks without showing warnings or changing anything.
 */
#include "dokubox/model/ops/transfer/clipboard_ops.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/model/ops/transfer/transfer_data.h"
#include "dokubox/server/dav/dav_session.h"
#include "platform/text.h"

#include <QClipboard>
#include <QCursor>
#include <QMimeData>

namespace dokubox {

CClipboardOps::~CClipboardOps() {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) {
        return;
    }
    // The cast gives null for another program's data, so only a copy made through this same
    // controller is cleared. Left in place, that data would stay on the clipboard after this
    // object is gone.
    const auto* data = qobject_cast<const CDragOutMimeData*>(clipboard->mimeData());
    if (data != nullptr && data->MadeBy(c)) {
        clipboard->clear();
    }
}

bool CClipboardOps::CopySelection(const CNodeList& nodes) {
    if (nodes.GetCount() == 0) {
        return true;
    }
    CDragOut& out = c.GetDragOut();
    // Reset comes before CollectItems, because the items are read back from this shared state
    // below.
    out.Reset();
    std::string sourcePath;
    std::vector<std::string> titles;
    if (!out.CollectItems(nodes, true, &sourcePath, &titles)) {
        return false;
    }
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) {
        return true;
    }
    // Another program that pastes the file list gets downloaded copies.
    auto data = std::make_unique<CDragOutMimeData>(c, true);
    PutServerItems(*data, out.State().items, sourcePath, titles.empty() ? nullptr : &titles);
    // The clipboard takes ownership of the data, hence release().
    clipboard->setMimeData(data.release());
    return true;
}

// The pointer position outranks focus: with the pointer over the list and focus in the tree, the
// list decides. Focus counts only when the pointer is over neither view.
CFolderNode* CClipboardOps::GetPasteTargetNode() const {
    IFolderTreeView* tree = c.GetTreeView();
    IFileListView* list = c.GetListView();
    const QPoint cursor = QCursor::pos();
    bool inTree = tree != nullptr && tree->IsPointInside(cursor.x(), cursor.y());
    bool inList = !inTree && list != nullptr && list->IsPointInside(cursor.x(), cursor.y());
    if (!inTree && !inList) {
        inTree = tree != nullptr && tree->HasFocus();
        inList = !inTree && list != nullptr && list->HasFocus();
    }
    if (inTree) {
        return tree->GetSelectedNode();
    }
    if (!inList) {
        return nullptr;
    }
    const int first = list->GetFirstSelectedItem();
    // With nothing selected in the list, the paste goes into the folder being shown.
    if (first < 0) {
        return c.GetCurrentFolder();
    }
    CFolderNode* node = list->GetItemNode(first);
    // A selected item that is not a folder gives null, not the current folder, and Paste then
    // returns false.
    return node != nullptr && node->IsFolder() ? node : nullptr;
}

// Returns null when the paste is allowed, otherwise the message to show. One unacceptable item
// refuses the whole set.
const char* CClipboardOps::Refusal(const CNodeRef& target, const TransferData& data) const {
    if (target.IsStudentRestricted()) {
        return "生徒は貼り付けできません。";
    }
    for (const IdNameRecord& item : data.items) {
        // The user's login goes to the school server only: items another
        // program names elsewhere are not taken.
        const bool foreign = data.kind == TransferKind::ServerItems &&
                             !c.GetDavSession().IsSchoolServerUrl(item.name);
        if (foreign || !target.CanAccept(item.id, item.name)) {
            return "コピーは許可されていません";
        }
    }
    return nullptr;
}

bool CClipboardOps::Paste() {
    QClipboard* clipboard = SystemClipboard();
    if (clipboard == nullptr) {
        return false;
    }
    TransferData data = ReadTransferData(clipboard->mimeData());
    // Having nothing to paste counts as success, while data that is present but unreadable is a
    // failure.
    if (data.kind == TransferKind::Nothing) {
        return true;
    }
    if (!data.readable) {
        return false;
    }
    CNodeRef target = GetPasteTargetNode();
    if (target.IsNull()) {
        return false;
    }
    if (data.kind == TransferKind::LocalFiles) {
        if (data.items.empty()) {
            return false;
        }
        if (const char* refusal = Refusal(target, data)) {
            c.ShowWarning("%s", platform::sjis(refusal).c_str());
            return false;
        }
        target.PasteLocalFiles(data.items, 1);
        return true;
    }
    pasteSourcePath = data.sourcePath;
    if (data.titles) {
        pasteTitles = *data.titles;
    }
    // Only server items have a source folder to compare, so local files have already returned
    // above.
    if (target.GetPath() == pasteSourcePath) {
        c.ShowWarning("%s", platform::sjis("コピー元とコピー先が同じです").c_str());
        return false;
    }
    if (const char* refusal = Refusal(target, data)) {
        c.ShowWarning("%s", platform::sjis(refusal).c_str());
        return false;
    }
    target.PasteServerItems(data.items, 1);
    return true;
}

bool CClipboardOps::CanPaste() const {
    QClipboard* clipboard = SystemClipboard();
    // Looks only at the kind of data; target and permissions are left to CanPasteHere.
    return clipboard != nullptr &&
           ReadTransferData(clipboard->mimeData()).kind != TransferKind::Nothing;
}

bool CClipboardOps::CanPasteHere() const {
    QClipboard* clipboard = SystemClipboard();
    const CNodeRef target = GetPasteTargetNode();
    if (clipboard == nullptr || target.IsNull()) {
        return false;
    }
    const TransferData data = ReadTransferData(clipboard->mimeData());
    if (!data.readable || data.items.empty() ||
        (data.kind == TransferKind::ServerItems && data.sourcePath == target.GetPath())) {
        return false;
    }
    return Refusal(target, data) == nullptr;
}

} // namespace dokubox
