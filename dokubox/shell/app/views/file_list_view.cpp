/*
 * Shows a folder's nodes in an icon view and a details view laid over one model and one selection,
 * with a single view visible at a time. Keys, clicks, drags and the context menu go from either
 * view to the pane, which acts on the selected nodes and the folder controller. Renaming runs from
 * EditLabel() or a view's edit() through OnBeginLabelEdit() to the delegate's editor, and the
 * typed text returns through OnEndLabelEdit(), which renames the node and puts it in its sorted
 * place.
 */
#include "dokubox/shell/app/views/file_list_view.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/shell/app/handoff/save_here.h"
#include "dokubox/shell/app/views/file_list_model.h"
#include "dokubox/shell/app/views/label_edit_delegate.h"
#include "dokubox/shell/app/views/label_rules.h"
#include "dokubox/shell/app/views/pane_commands.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "platform/accessible_drawn.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace dokubox {

namespace {

// The two styles of the pane share their behaviour: keys, the context menu
// and the start of label editing go to the pane.
template <class Base> class CListPaneView : public Base {
public:
    explicit CListPaneView(CFileListView* pane) : Base(pane), pane(pane) {}

protected:
    // Decides whether a label editor may open. EditLabel() arrives here with AllEditTriggers,
    // having asked OnBeginLabelEdit() itself; its approval is taken first, so the question is not
    // put twice. A request from elsewhere has to ask now, and false keeps the editor shut.
    // Triggers not named here go on to Qt unchanged.
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger,
              QEvent* event) override {
        // A slow click on the name arms the pane's own timer, which the
        // user's next key or click cancels.
        if (trigger == QAbstractItemView::SelectedClicked) {
            return index.column() == 0 && pane->ArmSlowClickEdit(index);
        }
        const bool opens = trigger == QAbstractItemView::AllEditTriggers ||
                           trigger == QAbstractItemView::EditKeyPressed;
        if (opens && index.isValid() && index.column() == 0 && !pane->TakeEditApproval() &&
            !pane->OnBeginLabelEdit(index.row())) {
            return false;
        }
        return Base::edit(index, trigger, event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Cancelled before Qt handles the press, because a wait that belongs to an earlier click
        // must not open an editor after this one.
        pane->CancelSlowClickEdit();
        Base::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The second press of a double click comes as this event alone, so mousePressEvent() does
        // not cancel for it.
        pane->CancelSlowClickEdit();
        Base::mouseDoubleClickEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        pane->CancelSlowClickEdit();
        // While a label is being edited the keys stay with Qt, so Backspace or Ctrl+A cannot act
        // on the list.
        if (Base::state() != QAbstractItemView::EditingState &&
            pane->OnKeyDown(event->key(), event->modifiers())) {
            event->accept();
            return;
        }
        Base::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override { pane->OnContextMenu(event); }
    // Qt's drag of model data is replaced whole; the pane drags the selected nodes.
    void startDrag(Qt::DropActions /*supportedActions*/) override { pane->OnBeginDrag(); }

private:
    CFileListView* pane;
};

// The icon style, whose items a screen reader reads one a row by the file's
// name: Qt's own interface of a list counts every column of the model as an
// item of its own (the size, the kind, the date beside each name), while its
// focus events count the rows.
class CIconPaneView : public CListPaneView<QListView>, public platform::DrawnControls {
public:
    using CListPaneView<QListView>::CListPaneView;

    int drawnControlCount() const override { return model() ? model()->rowCount() : 0; }
    platform::DrawnControl drawnControl(int row) const override {
        const QModelIndex index = model()->index(row, 0);
        platform::DrawnControl item;
        item.role = QAccessible::ListItem;
        item.name = index.data(Qt::DisplayRole).toString();
        const QRect shown = visualRect(index);
        // visualRect() counts from the viewport; the shift makes it count from the view: with the
        // viewport at (1, 1), an item at (100, 70) is reported at (101, 71).
        item.rect = shown.translated(viewport()->geometry().topLeft());
        item.visible = shown.intersects(viewport()->rect());
        item.focusable = true;
        item.focused = currentIndex().row() == row;
        item.selectable = true;
        item.selected = selectionModel() && selectionModel()->isRowSelected(row, {});
        return item;
    }
    // A screen reader's press: the item becomes the current and only
    // selected one, as a click makes it.
    bool pressDrawnControl(int row) override {
        setCurrentIndex(model()->index(row, 0));
        return true;
    }
    QAccessible::Role drawnWidgetRole() const override { return QAccessible::List; }
    bool drawnControlsOnly() const override { return true; }
};

} // namespace

CFileListView::CFileListView(QWidget* parent) : QWidget(parent) {
    model = new CFileListModel(this);

    auto* icons = new CIconPaneView(this);
    icons->setViewMode(QListView::IconMode);
    // Static also switches dragging off in Qt, so setDragEnabled(true) has to come later, as it
    // does in the loop below.
    icons->setMovement(QListView::Static);
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    icons->setWordWrap(true);
    icons->setIconSize(QSize(32, 32));
    icons->setGridSize(QSize(100, 70));
    icons->setModel(model);
    iconView = icons;

    auto* details = new CListPaneView<QTreeView>(this);
    details->setRootIsDecorated(false);
    details->setItemsExpandable(false);
    details->setUniformRowHeights(true);
    details->setAllColumnsShowFocus(true);
    details->setIconSize(QSize(16, 16));
    details->setModel(model);
    details->header()->setSectionsClickable(true);
    details->header()->setSortIndicatorShown(true);
    details->header()->setSortIndicator(-1, Qt::AscendingOrder); // no sort yet
    details->header()->setStretchLastSection(false);
    connect(details->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnColumnClick(column); });
    detailsView = details;

    // Both views get one selection, so it survives a change of style and can be read from either.
    // setModel() gave each view its own selection model and setSelectionModel() does not delete
    // the replaced one, so that is done by hand, after the exchange.
    QItemSelectionModel* own = iconView->selectionModel();
    iconView->setSelectionModel(detailsView->selectionModel());
    delete own;

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView),
                                    static_cast<QAbstractItemView*>(detailsView)}) {
        view->setAccessibleName(QString::fromUtf8("ファイルリスト"));
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The icon style shows only column 0, yet whole rows must be selected: isRowSelected() and
        // selectedRows() pass over a row with an unselected column.
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // F2 is left out because OnKeyDown() handles it; edits started from code need no trigger
        // here.
        view->setEditTriggers(QAbstractItemView::SelectedClicked);
        // One editor delegate per view: a shared one would report each edit to both.
        view->setItemDelegate(new CLabelEditDelegate(
            [this](const QModelIndex& index, const QString& text) {
                OnEndLabelEdit(index.row(), text);
            },
            view));
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        // Drags start here; drops go to the frame, which decides for both panes.
        view->setDragEnabled(true);
        view->setAcceptDrops(false);
        view->viewport()->setAcceptDrops(false);
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { OnDoubleClick(index.row()); });
    }

    // The large icons sit in cells of the grid, each as large as its cell:
    // laying out a big folder measures no names.
    static_cast<CLabelEditDelegate*>(iconView->itemDelegate())->SetItemSize(iconView->gridSize());
    iconView->setUniformItemSizes(true);

    stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(iconView);
    stack->addWidget(detailsView);
    stack->setCurrentWidget(iconView);
}

CFileListView::~CFileListView() {
    // Releases the node handles while the model and views still exist; Qt deletes them as children
    // after this body.
    ClearItems();
}

CFolderController* CFileListView::GetController() const {
    // Holds only while the subject is a CFolderController or null; callers have to expect null.
    return static_cast<CFolderController*>(GetSubject());
}

void CFileListView::InsertDefaultColumns() {
    model->SetColumns(ColumnLayout(LIST_COLUMNS_FILES));
    // Comes after the model has its columns, because the header has no section to size before.
    SetColumnWidths(model->Columns());
}

// Gives each column the larger of its listed width and the width its widest text needs. With a
// listed width of 80, a text measuring 112 gives 112 and one measuring 60 leaves 80; an empty text
// keeps the listed width.
void CFileListView::SetColumnWidths(const std::vector<ListColumnLayout>& layout) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        int width = layout[i].width;
        if (!layout[i].widest.empty()) {
            // What the delegate asks for an item of that text.
            QStyleOptionViewItem item;
            item.initFrom(detailsView);
            // The index passed below is invalid, so the text to measure comes from this option
            // alone, and Qt's styles count it only when HasDisplay is set.
            item.features = QStyleOptionViewItem::HasDisplay;
            item.text = platform::toQString(layout[i].widest);
            width =
                std::max(width, detailsView->itemDelegate()->sizeHint(item, QModelIndex()).width());
        }
        detailsView->setColumnWidth(static_cast<int>(i), width);
    }
}

std::uint32_t CFileListView::OnNotify(std::uint32_t event, std::uint32_t /*value*/) {
    if (event == 1) {
        ToggleViewStyle();
    }
    return 1;
}

void CFileListView::ClearItems() {
    model->Clear();
}

int CFileListView::InsertNode(CFolderNode* node) {
    // The model needs the controller for the node icons; handing it over with each row lets it
    // follow a change of subject.
    model->SetController(GetController());
    return model->Append(node);
}

void CFileListView::SortByName() {
    m_sortColumn = 0;
    m_sortAscending = true;
    Sort();
}

void CFileListView::SetColumns(int mode) {
    const std::vector<ListColumnLayout>& layout = ColumnLayout(mode);
    // model->SetColumns() empties the list, so a mode already shown, or one without a layout, must
    // not reach it. After a real change the caller fills the list again.
    if (layout.empty() || mode == m_columns.GetMode()) {
        return;
    }
    model->SetColumns(layout);
    SetColumnWidths(layout);
    m_columns.SetMode(mode);
}

int CFileListView::GetImageSource() const {
    return model->GetImageSource();
}

void CFileListView::SetImageSource(int source) {
    // Set before the source, whose change announces a repaint that may need the controller's
    // icons.
    model->SetController(GetController());
    model->SetImageSource(source);
}

int CFileListView::GetItemCount() const {
    return model->Count();
}

CFolderNode* CFileListView::GetItemNode(int index) const {
    return model->NodeAt(index);
}

// Finds the first row whose name in column 0 matches, ignoring ASCII case, so "Report.txt" finds
// "REPORT.TXT"; rows whose node is gone are passed over, and -1 means no match.
int CFileListView::FindItem(const std::string& text) const {
    for (int i = 0; i < model->Count(); ++i) {
        const CFolderNode* node = model->NodeAt(i);
        if (node != nullptr &&
            platform::equalsIgnoringAsciiCaseCp932(node->GetColumnText(0), text)) {
            return i;
        }
    }
    return -1;
}

void CFileListView::EditLabel(int index) {
    EditLabel(index, std::nullopt);
}

void CFileListView::EditLabel(int index, const std::optional<QString>& text) {
    slowClickEdit.Cancel();
    if (index < 0 || index >= model->Count()) {
        return;
    }
    // Asked before focus and current item move, so a refusal leaves the pane as it was.
    if (!OnBeginLabelEdit(index)) {
        return;
    }
    QAbstractItemView* view = CurrentView();
    view->setFocus();
    const QModelIndex item = model->index(index, 0);
    view->setCurrentIndex(item);
    // Covers only this one call, which re-enters the view's edit(); left set, it could let a later
    // edit pass unasked.
    editApproved = true;
    view->edit(item);
    editApproved = false;
    if (text) {
        SetLabelEditorText(*view, item, *text);
    }
}

// selectedRows() promises no order, so the smallest row is searched: rows 7, 2 and 5 give 2, and
// no selection gives -1.
int CFileListView::GetFirstSelectedItem() const {
    int first = -1;
    for (const QModelIndex& index : detailsView->selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    return first;
}

// Stays true while another window is active, since focusWidget() remembers the widget inside this
// window.
bool CFileListView::HasFocus() const {
    // The window's focus widget, as in the tree.
    const QWidget* focus = window()->focusWidget();
    return focus == iconView || focus == detailsView || focus == this;
}

// Takes pane coordinates, as ScreenToClient() gives them. Over an item the answer is its node, on
// blank space the current folder; without a controller blank space gives null.
CFolderNode* CFileListView::NodeFromPoint(int x, int y) const {
    const QAbstractItemView* view = CurrentView();
    // The details view's header lies above its viewport: with a header 24 high and no frame, y =
    // 30 in the pane is y = 6 for indexAt().
    const QPoint at = view->viewport()->mapFrom(this, QPoint(x, y));
    const QModelIndex index = view->indexAt(at);
    if (index.isValid()) {
        return model->NodeAt(index.row());
    }
    const CFolderController* controller = GetController();
    return controller ? controller->GetCurrentFolder() : nullptr;
}

bool CFileListView::IsPointInside(int x, int y) const {
    return rect().contains(mapFromGlobal(QPoint(x, y)));
}

void CFileListView::ScreenToClient(int& x, int& y) const {
    const QPoint at = mapFromGlobal(QPoint(x, y));
    x = at.x();
    y = at.y();
}

void CFileListView::OnBeginDrag() {
    CFolderController* controller = GetController();
    CNodeList selected;
    GetSelectedNodes(selected);
    if (controller == nullptr || selected.GetCount() == 0) {
        return;
    }
    // One node that may not be copied stops the whole drag; nothing is dragged in part.
    for (int i = 0; i < selected.GetCount(); ++i) {
        if (!selected.GetAt(i).CanCopy()) {
            return;
        }
    }
    controller->GetDragOut().BeginDrag(this, selected, nullptr);
}

void CFileListView::SetDropHighlight(int index) {
    model->SetDropHighlight(index);
}

void CFileListView::SetViewStyle(int style) {
    if (style != LIST_STYLE_ICONS && style != LIST_STYLE_DETAILS) {
        return;
    }
    const bool focused = HasFocus();
    stack->setCurrentWidget(style == LIST_STYLE_DETAILS ? static_cast<QWidget*>(detailsView)
                                                        : static_cast<QWidget*>(iconView));
    if (focused) {
        CurrentView()->setFocus();
    }
    m_viewStyle = style;
}

void CFileListView::ToggleViewStyle() {
    SetViewStyle(m_viewStyle == LIST_STYLE_ICONS ? LIST_STYLE_DETAILS : LIST_STYLE_ICONS);
}

bool CFileListView::HasSelection() const {
    return detailsView->selectionModel()->hasSelection();
}

void CFileListView::GetSelectedNodes(CNodeList& list) const {
    list.Clear();
    // Walking the rows gives list order, whatever order the user selected in, so GetAt(0) is the
    // topmost node.
    for (int i = 0; i < model->Count(); ++i) {
        if (detailsView->selectionModel()->isRowSelected(i, {})) {
            list.Add(model->NodeAt(i));
        }
    }
}

void CFileListView::SelectRow(int index, bool add) {
    if (index < 0 || index >= model->Count()) {
        return;
    }
    auto flags = QItemSelectionModel::Rows |
                 (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    detailsView->selectionModel()->setCurrentIndex(model->index(index, 0), flags);
}

QAbstractItemView* CFileListView::CurrentView() const {
    if (m_viewStyle == LIST_STYLE_DETAILS) {
        return detailsView;
    }
    return iconView;
}

void CFileListView::Sort() {
    model->Sort(m_sortAscending,
                [this](const CFolderNode* node) { return m_columns.SortKey(node, m_sortColumn); });
    if (m_sortColumn >= 0) {
        detailsView->header()->setSortIndicator(
            m_sortColumn, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

// A second click on the same column turns the order round; another column starts ascending.
// Starting unsorted, clicks on columns 2, 2 and 0 give ascending, descending, ascending.
void CFileListView::OnColumnClick(int column) {
    if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortAscending = true;
    }
    m_sortColumn = column;
    Sort();
}

void CFileListView::OnDoubleClick(int index) {
    // A handle of its own, so the node does not depend on its row should opening it refill the
    // list.
    CNodeRef node = model->NodeAt(index);
    if (node.IsNull()) {
        return;
    }
    if (node.IsFolder() && GetController() != nullptr) {
        // Set before Open(), so the flag already stands while the folder is being opened.
        GetController()->SetOpenedFromList(true);
    }
    node.Open();
}

// True means the key is used up; false sends it on to Qt, which keeps the arrow keys and
// type-ahead working.
bool CFileListView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (const int command = PaneSelectionKey(key, modifiers); command != 0) {
        OnSelectionCommand(command);
        return true;
    }
    CFolderController* controller = GetController();
    switch (key) {
    case Qt::Key_Backspace:
        if (controller != nullptr) {
            controller->GoToParentFolder();
        }
        return true;
    case Qt::Key_F2:
        OnRename();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keyboard's double click: opens the current item.
        if (const QModelIndex current = CurrentView()->currentIndex(); current.isValid()) {
            OnDoubleClick(current.row());
            return true;
        }
        return false;
    // A plain A goes back to Qt, whose search by typed letters needs it.
    case Qt::Key_A:
        if ((modifiers & Qt::ControlModifier) != 0) {
            SelectAll();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CFileListView::SelectAll() {
    // The selection is shared, so this also selects everything in the icon style.
    detailsView->selectAll();
}

// Both ways into an edit ask here, the view's edit() and EditLabel(). A row whose node is gone
// cannot be edited.
bool CFileListView::OnBeginLabelEdit(int index) {
    CNodeRef node = model->NodeAt(index);
    CFolderController* controller = GetController();
    if (node.IsNull() || controller == nullptr) {
        return false;
    }
    return AllowRename(*controller, node);
}

bool CFileListView::OnEndLabelEdit(int index, const QString& text) {
    CNodeRef node = model->NodeAt(index);
    CFolderController* controller = GetController();
    if (node.IsNull() || controller == nullptr) {
        return false;
    }
    const std::optional<std::string> name = NewLabelName(node, text);
    if (!name) {
        return false;
    }
    bool editAgain = false;
    const bool renamed = node.Rename(*name, &editAgain);
    if (!renamed && editAgain) {
        // The editor is still closing: open it again, with what the user
        // typed, once it has gone.
        QTimer::singleShot(0, this, [this, node, text]() {
            // The row is looked up by its node, since the number from before could name another
            // row by now.
            for (int i = 0; i < model->Count(); ++i) {
                if (model->NodeAt(i) == node.Get()) {
                    EditLabel(i, text);
                }
            }
        });
        return false;
    }
    // Comes before the sort, while index still names this row. A rename that failed without asking
    // for another edit gets here too, and the repaint shows the node's present name.
    model->RowChanged(index);
    // The new name takes its place in the order the list is sorted by.
    if (m_sortColumn >= 0) {
        Sort();
    }
    if (node.IsFolder()) {
        controller->RedrawTree();
    }
    return true;
}

void CFileListView::OnRename() {
    const int first = GetFirstSelectedItem();
    if (first >= 0) {
        EditLabel(first);
    }
}

void CFileListView::OnOpen() {
    CNodeList selected;
    GetSelectedNodes(selected);
    if (selected.GetCount() > 0) {
        selected.GetAt(0).Open();
    }
}

void CFileListView::OnProperties() {
    const int first = GetFirstSelectedItem();
    CFolderNode* node = first >= 0 ? model->NodeAt(first) : nullptr;
    if (node != nullptr && GetController() != nullptr) {
        GetController()->GetFolderOps().ShowProperties(node, true);
    }
}

void CFileListView::OnSelectionCommand(int command) {
    CNodeList selected;
    GetSelectedNodes(selected);
    // An empty selection is passed on too: pasting is also offered on blank space.
    RunSelectionCommand(GetController(), command, selected);
}

void CFileListView::OnCreateFolder() {
    CFolderController* controller = GetController();
    if (controller == nullptr) {
        return;
    }
    CNodeRef target = controller->GetCurrentFolder();
    if (target.IsNull()) {
        return;
    }
    // The restriction binds only a profile that is not a teacher's; a teacher may create folders
    // here all the same.
    if (!controller->GetProfile().IsTeacher() && target.IsStudentRestricted()) {
        // The text goes in as an argument, so nothing in it is read as a format.
        controller->ShowInfo(
            "%s",
            platform::sjis("この場所では、生徒がフォルダを作成することはできません。").c_str());
        return;
    }
    controller->GetFolderOps().CreateSubfolder();
}

void CFileListView::OnCommand(int command) {
    CFolderController* controller = GetController();
    switch (command) {
    case ID_NEW_FOLDER:
        OnCreateFolder();
        break;
    case ID_OPEN:
        OnOpen();
        break;
    case ID_RENAME:
        OnRename();
        break;
    case ID_DELETE:
    case ID_COPY:
    case ID_PASTE:
        OnSelectionCommand(command);
        break;
    case ID_PROPERTIES:
        OnProperties();
        break;
    case ID_VIEW_ICONS:
        SetViewStyle(LIST_STYLE_ICONS);
        break;
    case ID_VIEW_DETAILS:
        SetViewStyle(LIST_STYLE_DETAILS);
        break;
    case ID_REFRESH_FOLDER:
        if (controller != nullptr) {
            controller->RefreshCurrentFolder();
        }
        break;
    case ID_SAVE_HERE_MENU:
        OnSaveHere();
        break;
    default:
        break;
    }
}

void CFileListView::OnSaveHere() {
    if (CFolderController* controller = GetController()) {
        SaveHere(*controller, window());
    }
}

std::unique_ptr<QMenu> CFileListView::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    const CFolderController* controller = GetController();
    // Without a controller no state bit is set, so each command that depends on one is added with
    // false.
    const std::uint8_t states = controller ? controller->GetCommandStates() : 0;
    // The selection alone picks the form: commands for nodes, or commands for the folder itself.
    // OnContextMenu() therefore settles the selection before it calls here.
    if (HasSelection()) {
        AddCommand(*menu, "開く", ID_OPEN);
        menu->addSeparator();
        AddCommand(*menu, "コピー", ID_COPY, (states & CMD_CAN_COPY) != 0);
        AddCommand(*menu, "貼り付け", ID_PASTE, (states & CMD_CAN_PASTE) != 0);
        menu->addSeparator();
        AddCommand(*menu, "削除", ID_DELETE, (states & CMD_CAN_DELETE) != 0);
        AddCommand(*menu, "名前の変更", ID_RENAME, (states & CMD_CAN_RENAME) != 0);
        menu->addSeparator();
        AddCommand(*menu, "プロパティ", ID_PROPERTIES);
    } else {
        QMenu* style = menu->addMenu(platform::qsjis("表示形式"));
        // The group is exclusive by default, so ticking one style unticks the other; the submenu
        // owns it.
        auto* group = new QActionGroup(style);
        QAction* icons = AddCommand(*style, "アイコン", ID_VIEW_ICONS);
        QAction* details = AddCommand(*style, "詳細", ID_VIEW_DETAILS);
        for (QAction* action : {icons, details}) {
            action->setCheckable(true);
            group->addAction(action);
        }
        (m_viewStyle == LIST_STYLE_DETAILS ? details : icons)->setChecked(true);
        menu->addSeparator();
        AddCommand(*menu, "貼り付け", ID_PASTE, (states & CMD_CAN_PASTE) != 0);
        AddCommand(*menu, "フォルダ新規作成", ID_NEW_FOLDER, (states & CMD_CAN_NEW_FOLDER) != 0);
        AddCommand(*menu, "ここへ保存", ID_SAVE_HERE_MENU, (states & CMD_CAN_SAVE_HERE) != 0);
        menu->addSeparator();
        AddCommand(*menu, "このフォルダを最新の情報に更新", ID_REFRESH_FOLDER);
    }
    return menu;
}

void CFileListView::OnContextMenu(QContextMenuEvent* event) {
    QAbstractItemView* view = CurrentView();
    QPoint at = event->globalPos();
    // The menu key points at no item, so the menu opens at the topmost selected one, or at the
    // pane's corner when nothing is selected.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const int first = GetFirstSelectedItem();
        at = first >= 0
                 ? view->viewport()->mapToGlobal(view->visualRect(model->index(first, 0)).topLeft())
                 : mapToGlobal(QPoint(0, 0));
    } else if (!view->indexAt(view->viewport()->mapFromGlobal(at)).isValid()) {
        // A click on blank space lets go of the selection, as list views do.
        view->selectionModel()->clearSelection();
    }
    // Has to live until the end: chosen belongs to it, and its data is read below.
    const std::unique_ptr<QMenu> menu = BuildContextMenu();
    const QAction* chosen = menu->exec(at);
    view->setFocus();
    // The command runs once the menu has gone and the focus is back, so that
    // a label editor it opens keeps the focus.
    if (chosen != nullptr) {
        OnCommand(chosen->data().toInt());
    }
}

} // namespace dokubox
