#pragma once
// The left pane of the main frame: the folder hierarchy. Each item owns its
// node and destroys it when the item goes; texts, icons and the expand
// button are asked of the node whenever the tree paints. The node model
// inserts and removes the items; the pane turns expansion, selection, right
// clicks, keys, menus and label edits into calls of the nodes and of the
// controller, which it reaches through its listener part.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/listener.h"
#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/shell/app/views/label_edit_delegate.h"

#include <QTreeWidget>
#include <memory>
#include <optional>
#include <unordered_map>

class QMenu;

namespace dokubox {

class CFolderController;

class CFolderTreeView : public QTreeWidget, public CListenerBase, public IFolderTreeView {
public:
    explicit CFolderTreeView(QWidget* parent = nullptr);
    ~CFolderTreeView() override;

    CFolderController* GetController() const;

    // --- IListener: the tree ignores notifications
    std::uint32_t OnNotify(std::uint32_t event, std::uint32_t value) override;

    // --- IFolderTreeView
    TreeItem InsertNode(TreeItem parent, std::unique_ptr<CFolderNode> node) override;
    bool DeleteItem(TreeItem item) override;
    CFolderNode* GetItemNode(TreeItem item) const override;
    TreeItem GetParentItem(TreeItem item) const override;
    TreeItem GetFirstChildItem(TreeItem item) const override;
    TreeItem GetNextSiblingItem(TreeItem item) const override;
    TreeItem GetSelectedItem() const override;
    void SelectItem(TreeItem item) override;
    void ExpandItem(TreeItem item) override;
    void Invalidate(bool eraseBackground) override;
    bool HasFocus() const override;
    CFolderNode* NodeFromPoint(int x, int y) const override;
    bool IsPointInside(int x, int y) const override;
    void ScreenToClient(int& x, int& y) const override;
    void SetDropHighlightItem(TreeItem item) override;

    // --- items
    QTreeWidgetItem* ItemOf(TreeItem item) const;
    TreeItem ItemId(const QTreeWidgetItem* item) const;
    bool IsExpanded(TreeItem item) const;
    bool HasSelection() const { return GetSelectedItem() != kNoTreeItem; }
    void GetSelectedNodes(CNodeList& list) const;

    // --- what the user does (public for the frame and the tests)
    void OnCommand(int command);
    // The frame's copy and delete go to the pane with the focus.
    void OnCopy() { OnSelectionCommand(ID_COPY); }
    void OnDelete() { OnSelectionCommand(ID_DELETE); }
    void OnPaste() { OnSelectionCommand(ID_PASTE); }
    void OnProperties();
    void OnItemExpanding(TreeItem item, bool expanding);
    // A selection change; byUser is false for a selection made by the program.
    void OnSelChanged(TreeItem selected, bool byUser);
    // A right click at a point of the viewport: selects and shows the item.
    void OnRightClick(const QPoint& viewportPoint);
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A drag of the item out of the tree, when its node may be copied.
    void OnBeginDrag(TreeItem item);
    bool OnBeginLabelEdit(TreeItem item);
    bool OnEndLabelEdit(TreeItem item, const QString& text);
    // The popup of the item, its actions carrying their command ids; null
    // without an item. The context menu sends the chosen one to OnCommand
    // once the popup has closed.
    std::unique_ptr<QMenu> BuildContextMenu(TreeItem item);
    void EditLabel(TreeItem item);
    // With a text, the editor starts with it instead of the name.
    void EditLabel(TreeItem item, const std::optional<QString>& text);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Copy, paste or delete of the selection.
    void OnSelectionCommand(int command);
    class CNodeItem;
    friend class CNodeItem;
    void Forget(TreeItem item) { items.erase(item); }
    void UpdateChildIndicator(QTreeWidgetItem* item) const;

    std::unordered_map<TreeItem, CNodeItem*> items;
    TreeItem nextItem = 1;
    bool editApproved = false; // EditLabel has asked OnBeginLabelEdit itself
    CSlowClickEdit slowClickEdit{
        [this](const QModelIndex& index) { EditLabel(ItemId(itemFromIndex(index))); }};
    int programSelection = 0; // > 0 while the program changes the selection
    TreeItem dropHighlight = kNoTreeItem;
};

} // namespace dokubox
