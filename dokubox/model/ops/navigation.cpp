/*
 * Moves the selection in the folder tree and lists the folder it lands on. SelectTreeItem and
 * RefreshCurrentFolder are the core: the moves to the parent and to the home go through them, and
 * the refresh first finds out whether the folder still exists. Showing the tree pane and scrolling
 * during a drag stand apart and leave the selection alone.
 */
#include "dokubox/model/ops/navigation.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/dav/dav_session.h"

namespace dokubox {

bool CNavigation::SelectTreeItem(TreeItem item) {
    if (IFolderTreeView* tree = c.GetTreeView()) {
        tree->SelectItem(item);
    }
    RefreshCurrentFolder();
    return true;
}

void CNavigation::GoToParentFolder() {
    const TreeItem selected = c.GetTreeSelection();
    if (selected == kNoTreeItem) {
        return;
    }
    const TreeItem parent = c.GetTreeView()->GetParentItem(selected);
    if (parent == kNoTreeItem) {
        return;
    }
    SelectTreeItem(parent);
}

bool CNavigation::GoToHomeFolder() {
    CFolderNode* home = c.GetHomeNode();
    if (home == nullptr) {
        return false;
    }
    SelectTreeItem(home->GetTreeItem());
    if (IFolderTreeView* tree = c.GetTreeView()) {
        tree->ExpandItem(home->GetTreeItem());
    }
    RefreshCurrentFolder();
    return true;
}

// Without a splitter the tree counts as shown, and ShowTree has nothing to do.
bool CNavigation::IsTreeShown() const {
    const IPaneSplitter* splitter = c.GetSplitter();
    return splitter == nullptr || !splitter->IsRightPaneAlone();
}

void CNavigation::ShowTree(bool show) {
    IPaneSplitter* splitter = c.GetSplitter();
    if (splitter != nullptr && show != IsTreeShown()) {
        splitter->SetRightPaneAlone(!show);
    }
}

bool CNavigation::RefreshCurrentFolder() {
    CFolderNode* node = c.GetCurrentFolder();
    // A vanished folder gives way to its parent, one level up, and the parent is not checked in
    // turn. With no parent the result is false.
    if (node != nullptr && !CurrentFolderExists(node)) {
        node = node->GetParent();
        if (node != nullptr && node->GetTreeItem() != kNoTreeItem) {
            c.GetTreeView()->SelectItem(node->GetTreeItem());
        }
    }
    return node != nullptr && node->Refresh(false);
}

// Lists the folder directly, without the existence check that RefreshCurrentFolder makes.
void CNavigation::RefreshIfCurrent(CFolderNode* node) {
    if (node != nullptr && node == c.GetCurrentFolder()) {
        node->Refresh(false);
    }
}

bool CNavigation::CurrentFolderExists(const CFolderNode* node) {
    if (node == nullptr || node->IsFixed()) {
        return true;
    }
    DavEntry entry;
    // Status 1 alone means gone. Any other result, failures included, keeps the user in the
    // folder.
    return c.GetDavSession().StatPath(node->GetPath(), entry) != 1;
}

void CNavigation::AutoScrollForDrag(IDragScrollTarget& target, unsigned x, unsigned y) {
    constexpr unsigned kMargin = 10;
    const auto width = static_cast<unsigned>(target.ClientWidth());
    const auto height = static_cast<unsigned>(target.ClientHeight());
    // Unsigned on purpose: a point beyond the far edge wraps and scrolls too.
    if (y < kMargin) {
        target.Scroll(IDragScrollTarget::LineUp);
    }
    // With a height of 200, y 195 leaves 5 and scrolls, while y 190 leaves 10 and does not. The
    // four tests are independent, so a corner scrolls along both axes.
    if (height - y < kMargin) {
        target.Scroll(IDragScrollTarget::LineDown);
    }
    if (x < kMargin) {
        target.Scroll(IDragScrollTarget::ColumnLeft);
    }
    if (width - x < kMargin) {
        target.Scroll(IDragScrollTarget::ColumnRight);
    }
}

} // namespace dokubox
