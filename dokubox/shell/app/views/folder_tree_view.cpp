/*
 * Shows the folders as a tree of items that own their nodes, and turns the user's clicks, keys,
 * menus and label edits into calls on those nodes and on the controller. The rest of the program
 * names an item by a numeric id, looked up in one map, so an id whose item has gone finds nothing
 * instead of a dead pointer. Selection changes pass through OnSelChanged, which refreshes the node
 * only when the user made the change; changes made by code are counted in programSelection while
 * they run. Menu commands, pane keys and F2 meet in OnSelectionCommand and EditLabel, and each of
 * these label edits asks OnBeginLabelEdit before the editor opens.
 */
#include "dokubox/shell/app/views/folder_tree_view.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/shell/app/views/label_edit_delegate.h"
#include "dokubox/shell/app/views/label_rules.h"
#include "dokubox/shell/app/views/pane_commands.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <utility>

namespace dokubox {

// A tree item that owns its node; texts and icons come from the node.
class CFolderTreeView::CNodeItem : public QTreeWidgetItem {
public:
    // Takes over the node but does not enter itself in the tree's map; InsertNode does that. The
    // flags leave out dropping, since drops are not handled here.
    CNodeItem(CFolderTreeView* tree, TreeItem id, std::unique_ptr<CFolderNode> owned)
        : tree(tree), id(id), node(std::move(owned)) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                 Qt::ItemIsDragEnabled);
    }
    // Runs for a single deleted item as well as for the whole tree. Each child taken out runs this
    // same destructor, so a branch goes from its leaves upwards.
    ~CNodeItem() override {
        // Children first, so that no node outlives the items above it.
        qDeleteAll(takeChildren());
        tree->Forget(id);
        node.reset();
    }

    // Nothing is cached in the item: name and icon are asked of the node at each paint, so a
    // repaint is enough to show a renamed folder.
    QVariant data(int column, int role) const override {
        if (column != 0 || !node) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return platform::toQString(node->GetName());
        case Qt::DecorationRole:
            // The icon index depends on whether the item is selected. Without a controller there
            // is no icon list, and the item shows text only.
            if (const CFolderController* controller = tree->GetController()) {
                return controller->GetNodeIcons(false).Icon(node->GetTreeIconIndex(isSelected()));
            }
            return {};
        case Qt::BackgroundRole:
            // The drop target is painted in the selection's colours without being selected, so
            // dragging over folders sets off no selection change.
            if (tree->dropHighlight == id) {
                return tree->palette().brush(QPalette::Highlight);
            }
            return {};
        case Qt::ForegroundRole:
            if (tree->dropHighlight == id) {
                return tree->palette().brush(QPalette::HighlightedText);
            }
            return {};
        default:
            return {};
        }
    }

    CFolderTreeView* tree;
    TreeItem id;
    std::unique_ptr<CFolderNode> node;
};

CFolderTreeView::CFolderTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // What a screen reader reads for the tree and its one column.
    setHeaderLabel(QString::fromUtf8("フォルダーツリー"));
    setAccessibleName(headerItem()->text(0));
    setRootIsDecorated(false); // no expand button and no rule at the top level
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the selected name is the one edit trigger left to Qt, and edit() turns it into a
    // delayed edit. F2 is handled in OnKeyDown instead.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setIconSize(QSize(16, 16));
    // Drags start here; drops go to the frame, which decides for both panes.
    setDragEnabled(true);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // The delegate only hands over the typed text. The result of OnEndLabelEdit is not needed
    // here, because the item goes on showing the node's own name, whether or not it changed.
    setItemDelegate(new CLabelEditDelegate(
        [this](const QModelIndex& index, const QString& text) {
            OnEndLabelEdit(ItemId(itemFromIndex(index)), text);
        },
        this));
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanding(ItemId(item), true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnItemExpanding(ItemId(item), false); });
    // A change counts as the user's when no SelectItem or DeleteItem is under way, that is, when
    // programSelection is 0.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                OnSelChanged(ItemId(current), programSelection == 0);
            });
}

CFolderTreeView::~CFolderTreeView() {
    // Clearing moves the current item; with signals blocked, none of the handlers connected in the
    // constructor runs during the teardown.
    blockSignals(true);
    clear(); // destroys every node while this object is still whole
}

// The cast is unchecked, so this view must be attached to no subject other than a
// CFolderController. With no subject the result is null, which callers test for.
CFolderController* CFolderTreeView::GetController() const {
    return static_cast<CFolderController*>(GetSubject());
}

std::uint32_t CFolderTreeView::OnNotify(std::uint32_t, std::uint32_t) {
    return 1;
}

QTreeWidgetItem* CFolderTreeView::ItemOf(TreeItem item) const {
    const auto it = items.find(item);
    return it == items.end() ? nullptr : it->second;
}

// Accepts null, as Qt passes for a blank spot or a missing parent, and answers kNoTreeItem for it.
TreeItem CFolderTreeView::ItemId(const QTreeWidgetItem* item) const {
    const auto* own = dynamic_cast<const CNodeItem*>(item);
    return own ? own->id : kNoTreeItem;
}

// A folder can have children that are not in the tree yet. ShowIndicator gives it an expand button
// even with no child items, so that the user can open it and have them filled in. The item itself
// must not be null.
void CFolderTreeView::UpdateChildIndicator(QTreeWidgetItem* item) const {
    const auto* own = dynamic_cast<const CNodeItem*>(item);
    const bool children = own != nullptr && own->node && own->node->HasChildrenFlag();
    const auto policy =
        children ? QTreeWidgetItem::ShowIndicator : QTreeWidgetItem::DontShowIndicatorWhenChildless;
    if (item->childIndicatorPolicy() != policy) {
        item->setChildIndicatorPolicy(policy);
    }
}

// Takes ownership of the node in every case: with an unknown parent it is destroyed on return.
// Callers must therefore check the id returned before using a pointer they kept to the node.
TreeItem CFolderTreeView::InsertNode(TreeItem parent, std::unique_ptr<CFolderNode> node) {
    if (!node) {
        return kNoTreeItem;
    }
    QTreeWidgetItem* parentItem = nullptr;
    if (parent != kNoTreeItem) {
        parentItem = ItemOf(parent);
        if (parentItem == nullptr) {
            return kNoTreeItem; // the node goes with `node`
        }
    }
    // Ids count upwards and a deleted item's id is not given out again, so a late callback holding
    // an old id cannot hit a newer item.
    const TreeItem id = nextItem++;
    node->SetTreeItem(id);
    auto* item = new CNodeItem(this, id, std::move(node));
    // Entered in the map before the item joins the tree, so that anything Qt calls during the
    // insertion can already find it by id.
    items[id] = item;
    if (parentItem != nullptr) {
        parentItem->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    UpdateChildIndicator(item);
    return id;
}

// Destroys the item with its whole branch and the nodes in it. If Qt then picks another current
// item, the raised counter keeps that from refreshing the neighbour as though the user had clicked
// it.
bool CFolderTreeView::DeleteItem(TreeItem item) {
    QTreeWidgetItem* target = ItemOf(item);
    if (target == nullptr) {
        return false;
    }
    ++programSelection;
    delete target;
    --programSelection;
    return true;
}

// The node stays owned by its item; the pointer is good only until that item is deleted.
CFolderNode* CFolderTreeView::GetItemNode(TreeItem item) const {
    const auto it = items.find(item);
    return it == items.end() ? nullptr : it->second->node.get();
}

TreeItem CFolderTreeView::GetParentItem(TreeItem item) const {
    const QTreeWidgetItem* target = ItemOf(item);
    return target ? ItemId(target->parent()) : kNoTreeItem;
}

TreeItem CFolderTreeView::GetFirstChildItem(TreeItem item) const {
    const QTreeWidgetItem* target = ItemOf(item);
    return target && target->childCount() > 0 ? ItemId(target->child(0)) : kNoTreeItem;
}

// Top-level items have no parent item, so their position is asked of the tree itself. For the last
// of three children, at is 2 and 3 < 3 fails, which gives kNoTreeItem.
TreeItem CFolderTreeView::GetNextSiblingItem(TreeItem item) const {
    QTreeWidgetItem* target = ItemOf(item);
    if (target == nullptr) {
        return kNoTreeItem;
    }
    if (QTreeWidgetItem* parent = target->parent()) {
        const int at = parent->indexOfChild(target);
        return at + 1 < parent->childCount() ? ItemId(parent->child(at + 1)) : kNoTreeItem;
    }
    const int at = indexOfTopLevelItem(target);
    return at + 1 < topLevelItemCount() ? ItemId(topLevelItem(at + 1)) : kNoTreeItem;
}

TreeItem CFolderTreeView::GetSelectedItem() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? kNoTreeItem : ItemId(selected.front());
}

// Selects without refreshing the node; a caller that wants the refresh does it afterwards, as
// OnRightClick does. An unknown id leaves no current item.
void CFolderTreeView::SelectItem(TreeItem item) {
    QTreeWidgetItem* target = ItemOf(item);
    if (target != nullptr) {
        scrollToItem(target); // opens the parents, as the user would see it
    }
    // A counter rather than a flag: a call nested in another takes it from 1 to 2 and back to 1,
    // so the outer change still counts as the program's.
    ++programSelection;
    setCurrentItem(target);
    // GetSelectedItem reads the selection, not the current item, so the two are made to agree
    // here.
    if (target != nullptr) {
        target->setSelected(true);
    }
    --programSelection;
}

void CFolderTreeView::ExpandItem(TreeItem item) {
    if (QTreeWidgetItem* target = ItemOf(item)) {
        target->setExpanded(true);
    }
}

bool CFolderTreeView::IsExpanded(TreeItem item) const {
    const QTreeWidgetItem* target = ItemOf(item);
    return target != nullptr && target->isExpanded();
}

// Names and icons are fetched anew by the repaint, but the expand buttons are state kept in the
// items and have to be brought up to date first.
void CFolderTreeView::Invalidate(bool /*eraseBackground*/) {
    for (const auto& [id, item] : items) {
        UpdateChildIndicator(item);
    }
    viewport()->update();
}

bool CFolderTreeView::HasFocus() const {
    // The window's focus widget, which takes the keys while the window is
    // active: a menu that has just closed may hold the activation a moment.
    return window()->focusWidget() == this;
}

// Takes coordinates of this widget, while itemAt expects those of the viewport. A blank spot gives
// null.
CFolderNode* CFolderTreeView::NodeFromPoint(int x, int y) const {
    const QPoint at = viewport()->mapFrom(this, QPoint(x, y));
    return GetItemNode(ItemId(itemAt(at)));
}

// Takes screen coordinates, unlike NodeFromPoint.
bool CFolderTreeView::IsPointInside(int x, int y) const {
    return rect().contains(mapFromGlobal(QPoint(x, y)));
}

void CFolderTreeView::ScreenToClient(int& x, int& y) const {
    const QPoint at = mapFromGlobal(QPoint(x, y));
    x = at.x();
    y = at.y();
}

void CFolderTreeView::SetDropHighlightItem(TreeItem item) {
    if (item != dropHighlight) {
        dropHighlight = item;
        viewport()->update();
    }
}

// Replaces Qt's own drag of item data with the controller's drag of nodes.
void CFolderTreeView::startDrag(Qt::DropActions /*supportedActions*/) {
    OnBeginDrag(ItemId(currentItem()));
}

void CFolderTreeView::OnBeginDrag(TreeItem item) {
    CFolderController* controller = GetController();
    const CNodeRef node = GetItemNode(item);
    if (controller == nullptr || !node.CanCopy()) {
        return;
    }
    // The parent and whether the place is on show are settled before the drag, because the drag
    // may move the folder or change what is shown.
    const CNodeRef parent = node.GetParent();
    const CFolderNode* current = controller->GetCurrentFolder();
    const bool shown = node.Get() == current || parent.Get() == current;
    CNodeList nodes;
    nodes.Add(node);
    int effect = 0;
    controller->GetDragOut().BeginDrag(this, nodes, &effect);
    // A folder moved away from a place not on show leaves its old parent.
    if (effect == 2 && !shown) {
        parent.Refresh(true);
    }
}

void CFolderTreeView::GetSelectedNodes(CNodeList& list) const {
    list.Clear();
    if (CFolderNode* node = GetItemNode(GetSelectedItem())) {
        list.Add(node);
    }
}

// Called for expansions made by code too, such as the parents opened by SelectItem;
// programSelection has no say here. While the controller reports a folder opened from the list,
// nothing is done.
void CFolderTreeView::OnItemExpanding(TreeItem item, bool expanding) {
    CFolderController* controller = GetController();
    CNodeRef node = GetItemNode(item);
    if (controller == nullptr || controller->IsOpenedFromList() || node.IsNull()) {
        return;
    }
    if (expanding) {
        node.Refresh(true);
        return;
    }
    const TreeItem selected = GetSelectedItem();
    if (selected == item) {
        return;
    }
    // Walks up from the selected item. With C selected in A > B > C, collapsing A passes B and
    // then meets A, so the selection is about to be hidden; collapsing a branch beside them
    // reaches the top without a match.
    bool below = false;
    for (TreeItem up = GetParentItem(selected); up != kNoTreeItem; up = GetParentItem(up)) {
        if (up == item) {
            below = true;
            break;
        }
    }
    if (!below) {
        return;
    }
    // The selection leaves the hidden item for the collapsed one.
    SelectItem(item);
    // SelectItem counts as the program's change and so does not refresh; the collapsed folder is
    // refreshed here instead.
    node.Refresh(false);
}

// Every change of the current item ends the opened-from-list state, so that OnItemExpanding works
// again, but only the user's own change refreshes the node.
void CFolderTreeView::OnSelChanged(TreeItem selected, bool byUser) {
    CFolderController* controller = GetController();
    if (controller == nullptr) {
        return;
    }
    controller->SetOpenedFromList(false);
    if (!byUser) {
        return;
    }
    CNodeRef node = GetItemNode(selected);
    node.Refresh(false);
}

// The refresh is called directly, so it also happens when the clicked item was selected already
// and no change is signalled. A click on blank space keeps the selection.
void CFolderTreeView::OnRightClick(const QPoint& viewportPoint) {
    const TreeItem item = ItemId(itemAt(viewportPoint));
    if (item == kNoTreeItem) {
        return;
    }
    SelectItem(item);
    CNodeRef(GetItemNode(item)).Refresh(false);
}

bool CFolderTreeView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (const int command = PaneSelectionKey(key, modifiers); command != 0) {
        OnSelectionCommand(command);
        return true;
    }
    if (key == Qt::Key_F2) {
        EditLabel(GetSelectedItem());
        return true;
    }
    return false;
}

void CFolderTreeView::OnSelectionCommand(int command) {
    CNodeList selected;
    GetSelectedNodes(selected);
    RunSelectionCommand(GetController(), command, selected);
}

void CFolderTreeView::OnProperties() {
    CFolderController* controller = GetController();
    CFolderNode* node = GetItemNode(GetSelectedItem());
    if (controller != nullptr && node != nullptr) {
        controller->GetFolderOps().ShowProperties(node, false);
    }
}

void CFolderTreeView::EditLabel(TreeItem item) {
    EditLabel(item, std::nullopt);
}

// Opens the editor at once. A slow-click edit still waiting is dropped first, so that it cannot
// fire after this one.
void CFolderTreeView::EditLabel(TreeItem item, const std::optional<QString>& text) {
    slowClickEdit.Cancel();
    QTreeWidgetItem* target = ItemOf(item);
    if (target == nullptr || !OnBeginLabelEdit(item)) {
        return;
    }
    setFocus();
    // Permission has just been asked. editItem comes back through edit(), which would ask again
    // without this mark; it is cleared afterwards in case edit() did not use it up.
    editApproved = true;
    editItem(target, 0);
    editApproved = false;
    if (text) {
        SetLabelEditorText(*this, indexFromItem(target), *text);
    }
}

bool CFolderTreeView::OnBeginLabelEdit(TreeItem item) {
    CFolderController* controller = GetController();
    CNodeRef node = GetItemNode(item);
    return controller != nullptr && AllowRename(*controller, node);
}

// False means the text was turned down, or the editor will open again; a rename that fails without
// asking for another try still returns true.
bool CFolderTreeView::OnEndLabelEdit(TreeItem item, const QString& text) {
    CNodeRef node = GetItemNode(item);
    if (node.IsNull()) {
        return false;
    }
    const std::optional<std::string> name = NewLabelName(node, text);
    if (!name) {
        return false;
    }
    bool editAgain = false;
    if (node.Rename(*name, &editAgain)) {
        Invalidate(true);
        return true;
    }
    if (editAgain) {
        // Once the closing editor has gone, again with what the user typed.
        QTimer::singleShot(0, this, [this, item, text]() { EditLabel(item, text); });
        return false;
    }
    return true;
}

// Works on the selected item, not on the one a menu was built for; the right click selects its
// item beforehand so that both are the same.
void CFolderTreeView::OnCommand(int command) {
    const TreeItem selected = GetSelectedItem();
    switch (command) {
    case ID_EXPAND:
        if (QTreeWidgetItem* item = ItemOf(selected)) {
            item->setExpanded(true);
        }
        break;
    case ID_COLLAPSE:
        if (QTreeWidgetItem* item = ItemOf(selected)) {
            item->setExpanded(false);
        }
        break;
    case ID_RENAME:
        EditLabel(selected);
        break;
    case ID_DELETE:
    case ID_COPY:
    case ID_PASTE:
        OnSelectionCommand(command);
        break;
    case ID_PROPERTIES:
        OnProperties();
        break;
    default:
        break;
    }
}

// Returns null when there is no node, so blank space gets no popup. Expand and collapse share one
// place: an open folder offers collapse, a closed one expand, and a folder without children a
// disabled expand.
std::unique_ptr<QMenu> CFolderTreeView::BuildContextMenu(TreeItem item) {
    CNodeRef node = GetItemNode(item);
    if (node.IsNull()) {
        return nullptr;
    }
    const CFolderController* controller = GetController();
    auto menu = std::make_unique<QMenu>(this);
    auto add = [&menu](const char* utf8Text, int command, bool enabled) {
        AddCommand(*menu, utf8Text, command, enabled);
    };
    if (node.HasChildren()) {
        if (IsExpanded(item)) {
            add("折りたたみ", ID_COLLAPSE, true);
        } else {
            add("展開", ID_EXPAND, true);
        }
    } else {
        add("展開", ID_EXPAND, false);
    }
    menu->addSeparator();
    // Pasting needs both sides: the pane must be able to paste at all, and this folder must accept
    // it.
    const bool canPaste = PaneCanPaste(controller) && (node.GetFlags() & NODE_FLAG_CAN_PASTE) != 0;
    add("コピー", ID_COPY, HasSelection() && node.CanCopy());
    add("貼り付け", ID_PASTE, canPaste);
    menu->addSeparator();
    add("削除", ID_DELETE, node.CanDelete());
    add("名前の変更", ID_RENAME, node.CanRename());
    menu->addSeparator();
    add("プロパティ", ID_PROPERTIES, true);
    return menu;
}

bool CFolderTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A slow click arms the view's own timer, which the next key or click
    // cancels.
    if (trigger == SelectedClicked) {
        return slowClickEdit.Arm(index);
    }
    const bool opens = trigger == AllEditTriggers || trigger == EditKeyPressed;
    // The approval is taken at most once, by the edit it was given for. Edits that reach this
    // point without EditLabel have no approval and ask OnBeginLabelEdit here.
    if (opens && index.isValid() && !std::exchange(editApproved, false) &&
        !OnBeginLabelEdit(ItemId(itemFromIndex(index)))) {
        return false;
    }
    return QTreeWidget::edit(index, trigger, event);
}

void CFolderTreeView::keyPressEvent(QKeyEvent* event) {
    slowClickEdit.Cancel();
    // While a label is being edited the pane's keys are left alone, so that Delete or F2 does not
    // act on the folder behind the editor.
    if (state() != EditingState && OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CFolderTreeView::mousePressEvent(QMouseEvent* event) {
    slowClickEdit.Cancel();
    // The right button is kept from Qt's own handling, so OnRightClick alone decides what gets
    // selected. The event position is already in viewport coordinates.
    if (event->button() == Qt::RightButton) {
        OnRightClick(event->position().toPoint());
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CFolderTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    slowClickEdit.Cancel();
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CFolderTreeView::contextMenuEvent(QContextMenuEvent* event) {
    TreeItem item = kNoTreeItem;
    QPoint at;
    // The menu key has no mouse position, so the popup belongs to the selected item and opens just
    // inside its top left corner: an item at (20, 40) gives (22, 45). With nothing selected, no
    // menu is built and the unset point goes unused.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        item = GetSelectedItem();
        if (QTreeWidgetItem* target = ItemOf(item)) {
            at = viewport()->mapToGlobal(visualItemRect(target).topLeft() + QPoint(2, 5));
        }
    } else {
        item = ItemId(itemAt(viewport()->mapFromGlobal(event->globalPos())));
        at = event->globalPos();
    }
    const std::unique_ptr<QMenu> menu = BuildContextMenu(item);
    if (!menu) {
        return;
    }
    // exec waits until the popup closes and returns null if it was dismissed. The chosen action
    // belongs to the menu, which must live until its command id has been read.
    const QAction* chosen = menu->exec(at);
    setFocus();
    // The command runs once the menu has gone and the focus is back, so that
    // a label editor it opens keeps the focus.
    if (chosen != nullptr) {
        OnCommand(chosen->data().toInt());
    }
}

} // namespace dokubox
