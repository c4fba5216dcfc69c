#pragma once
// The right pane of the main frame: the children of the folder selected in
// the tree, as large icons or as a details table. Both styles are views of
// one row model and share one selection; the pane shows one of them.
//
// The pane reads nothing from the server: the nodes fill it through
// IFileListView, and it turns the user's clicks, keys, menus and label edits
// into calls of the controller, which it reaches through its listener part.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/listener.h"
#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/shell/app/views/label_edit_delegate.h"
#include "dokubox/shell/app/views/list_columns.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

class QAbstractItemView;
class QContextMenuEvent;
class QItemSelectionModel;
class QListView;
class QMenu;
class QStackedLayout;
class QTreeView;

namespace dokubox {

class CFileListModel;
class CFolderController;

enum LIST_VIEW_STYLE {
    LIST_STYLE_ICONS = 0,
    LIST_STYLE_DETAILS = 1,
};

class CFileListView : public QWidget, public CListenerBase, public IFileListView {
public:
    explicit CFileListView(QWidget* parent = nullptr);
    ~CFileListView() override;

    CFolderController* GetController() const;

    // --- set-up by the frame
    // The columns of the file layout, with no layout recorded, so that the
    // first SetColumns(0) builds them again.
    void InsertDefaultColumns();

    // --- IListener: event 1 switches the view style
    std::uint32_t OnNotify(std::uint32_t event, std::uint32_t value) override;

    // --- IFileListView
    void ClearItems() override;
    int InsertNode(CFolderNode* node) override;
    void SortByName() override;
    int GetColumnMode() const override { return m_columns.GetMode(); }
    void SetColumns(int mode) override;
    int GetImageSource() const override;
    void SetImageSource(int source) override;
    int GetItemCount() const override;
    CFolderNode* GetItemNode(int index) const override;
    int FindItem(const std::string& text) const override;
    void EditLabel(int index) override;
    int GetFirstSelectedItem() const override;
    bool HasFocus() const override;
    CFolderNode* NodeFromPoint(int x, int y) const override;
    bool IsPointInside(int x, int y) const override;
    void ScreenToClient(int& x, int& y) const override;
    void SetDropHighlight(int index) override;

    // --- styles, selection, sorting
    int GetViewStyle() const { return m_viewStyle; }
    // 0 icons, 1 details; other values change nothing.
    void SetViewStyle(int style);
    void ToggleViewStyle();
    bool HasSelection() const;
    // The selected nodes in row order.
    void GetSelectedNodes(CNodeList& list) const;
    void SelectRow(int index, bool add = false);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }

    // --- what the user does (public for the frame and the tests)
    void OnCommand(int command);
    // The frame's copy and delete go to the pane with the focus.
    void OnCopy() { OnSelectionCommand(ID_COPY); }
    void OnDelete() { OnSelectionCommand(ID_DELETE); }
    void OnPaste() { OnSelectionCommand(ID_PASTE); }
    // Save here (the menu's "ここへ保存" and the frame's command): hands the
    // chosen place to the binder that started the client (save_here.h).
    void OnSaveHere();
    void OnColumnClick(int column);
    void OnDoubleClick(int index);
    // Keys of the list; true when the key was taken.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A drag of the selected items out of the list, when each may be copied.
    void OnBeginDrag();
    // Whether editing the label of the row may start.
    bool OnBeginLabelEdit(int index);
    // The typed text (at most 259 characters); true when the edit is accepted.
    bool OnEndLabelEdit(int index, const QString& text);
    // The popup for the current selection, its actions carrying their
    // command ids (QAction::data).
    std::unique_ptr<QMenu> BuildContextMenu();
    // Shows the popup (after a click on blank space with no selection) and
    // sends the chosen command to OnCommand once the popup has closed.
    void OnContextMenu(QContextMenuEvent* event);

    QAbstractItemView* CurrentView() const;
    // True once after EditLabel has asked OnBeginLabelEdit itself.
    bool TakeEditApproval() { return std::exchange(editApproved, false); }
    // The label edit of a slow click on a selected name, and its end by
    // what the user does next.
    bool ArmSlowClickEdit(const QModelIndex& index) { return slowClickEdit.Arm(index); }
    void CancelSlowClickEdit() { slowClickEdit.Cancel(); }
    QTreeView* DetailsView() const { return detailsView; }
    QListView* IconView() const { return iconView; }

private:
    // The layout's widths, each widened to show its column's widest text.
    void SetColumnWidths(const std::vector<ListColumnLayout>& layout);
    // Copy, paste or delete of the selection.
    void OnSelectionCommand(int command);
    // Opens the editor on the row; with a text, the editor starts with it.
    void EditLabel(int index, const std::optional<QString>& text);
    void Sort();
    void OnCreateFolder();
    void OnOpen();
    void OnRename();
    void OnProperties();
    void SelectAll();

    int m_viewStyle = LIST_STYLE_ICONS;
    CFileListColumns m_columns;
    bool m_sortAscending = true;
    int m_sortColumn = -1;
    bool editApproved = false;
    CSlowClickEdit slowClickEdit{[this](const QModelIndex& index) { EditLabel(index.row()); }};

    CFileListModel* model = nullptr;
    QListView* iconView = nullptr;
    QTreeView* detailsView = nullptr;
    QStackedLayout* stack = nullptr;
};

} // namespace dokubox
