/*
 * Keeps the list view and the non-folder nodes in it in step: the view is given raw pointers while
 * this class owns the objects.
 */
#include "dokubox/model/ops/list_pane.h"

#include "dokubox/model/core/folder_controller.h"

namespace dokubox {

// Defined here because the header merely forward-declares CFolderNode, and unique_ptr needs the
// whole type to delete it.
CListPane::~CListPane() = default;

void CListPane::Clear() {
    // The rows go before the nodes they were given pointers to.
    if (IFileListView* list = c.GetListView()) {
        list->ClearItems();
    }
    nodes.clear();
}

int CListPane::Adopt(std::unique_ptr<CFolderNode> node) {
    IFileListView* list = c.GetListView();
    if (list == nullptr || !node) {
        return -1;
    }
    const int index = list->InsertNode(node.get());
    if (index >= 0) {
        // Kept once the list has taken it; a refused node dies with the parameter.
        nodes.push_back(std::move(node));
    }
    return index;
}

void CListPane::SetColumnMode(int mode) {
    IFileListView* list = c.GetListView();
    if (list == nullptr || mode < 0 || mode > 2 || mode == list->GetColumnMode()) {
        return;
    }
    Clear();
    list->SetColumns(mode);
}

void CListPane::SetImageSource(int source) {
    IFileListView* list = c.GetListView();
    if (list != nullptr && (source == 0 || source == 1)) {
        list->SetImageSource(source);
    }
}

} // namespace dokubox
