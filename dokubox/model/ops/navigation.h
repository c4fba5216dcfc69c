#pragma once
// Moving through the folders: the tree's selection, the parent and the home
// folder, the tree pane shown or hidden, the refresh of the current folder,
// and the scrolling of a pane while something is dragged near its edges.

#include "dokubox/model/core/view_interfaces.h"

namespace dokubox {

class CFolderController;

class CNavigation {
public:
    explicit CNavigation(CFolderController& controller) : c(controller) {}

    bool SelectTreeItem(TreeItem item);
    void GoToParentFolder();
    bool GoToHomeFolder();
    bool IsTreeShown() const;
    void ShowTree(bool show);
    // Lists the current folder again; a folder the server no longer has
    // gives way to its parent.
    bool RefreshCurrentFolder();
    void RefreshIfCurrent(CFolderNode* node);
    // False only when the server says the folder is gone (fixed places are
    // never asked about).
    bool CurrentFolderExists(const CFolderNode* node);
    static void AutoScrollForDrag(IDragScrollTarget& target, unsigned x, unsigned y);

private:
    CFolderController& c;
};

} // namespace dokubox
