/*
 * Feeds one table of node handles to the views and tells them of each change. Adding, clearing and
 * new columns go through Qt's insert and reset brackets, sorting through a layout change, and
 * RowChanged() announces a repaint without touching the rows. dropHighlight is a row number, so
 * whatever empties or reorders the rows also resets or moves it.
 */
#include "dokubox/shell/app/views/file_list_model.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/server/util/shell_info.h"
#include "platform/qt_text.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <numeric>

namespace dokubox {

namespace {

// Every case adds AlignVCenter because the value replaces the view's default alignment as a whole.
Qt::Alignment ToQt(ColumnAlign align) {
    switch (align) {
    case ColumnAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

void CFileListModel::SetImageSource(int source) {
    if (source != LIST_IMAGES_FILE_TYPES && source != LIST_IMAGES_NODE_ICONS) {
        return;
    }
    imageSource = source;
    RowChanged(-1);
}

// The rows go too, so the list has to be filled again after a change of columns.
void CFileListModel::SetColumns(const std::vector<ListColumnLayout>& layout) {
    beginResetModel();
    rows.clear();
    dropHighlight = -1;
    columns = layout;
    endResetModel();
}

void CFileListModel::Clear() {
    if (rows.empty()) {
        return;
    }
    beginResetModel();
    rows.clear();
    dropHighlight = -1;
    endResetModel();
}

int CFileListModel::Append(CFolderNode* node) {
    if (node == nullptr) {
        return -1;
    }
    // The new row's number is the count before the insertion; beginInsertRows() needs it while
    // rows is still unchanged.
    const int row = Count();
    beginInsertRows({}, row, row);
    rows.emplace_back(node);
    endInsertRows();
    return row;
}

CFolderNode* CFileListModel::NodeAt(int row) const {
    if (row < 0 || row >= Count()) {
        return nullptr;
    }
    return rows[static_cast<std::size_t>(row)].Get();
}

void CFileListModel::RowChanged(int row) {
    if (rows.empty() || columns.empty()) {
        return;
    }
    const int last = static_cast<int>(columns.size()) - 1;
    if (row < 0) {
        emit dataChanged(index(0, 0), index(Count() - 1, last));
    } else if (row < Count()) {
        // With three columns, row 5 reports (5, 0) to (5, 2); a row past the end reports nothing.
        emit dataChanged(index(row, 0), index(row, last));
    }
}

void CFileListModel::SetDropHighlight(int row) {
    const int old = dropHighlight;
    dropHighlight = row >= 0 && row < Count() ? row : -1;
    // Both rows are repainted, the one losing the mark and the one gaining it; a -1 on either side
    // repaints the whole list.
    RowChanged(old);
    RowChanged(dropHighlight);
}

// Sorts row numbers instead of rows, then moves the handles. order lists the old row for each new
// place and newRow is its inverse: keys "c", "a", "b" ascending give order {1, 2, 0} and newRow
// {2, 0, 1}, so old row 0 ends as row 2.
void CFileListModel::Sort(bool ascending, const SortKeyOf& keyOf) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const CNodeRef& row : rows) {
        keys.push_back(keyOf(row.Get()));
    }
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&](int row) -> const std::string& {
        return keys[static_cast<std::size_t>(row)];
    };
    if (ascending) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    } else {
        // Swapping the operands, instead of reversing the ascending result, is what leaves equal
        // keys in their order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(b) < key(a); });
    }
    std::vector<CNodeRef> sorted;
    std::vector<int> newRow(rows.size());
    sorted.reserve(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(rows[static_cast<std::size_t>(order[i])]));
        newRow[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    rows = std::move(sorted);
    if (dropHighlight >= 0) {
        dropHighlight = newRow[static_cast<std::size_t>(dropHighlight)];
    }
    // Selection and current item are held as persistent indexes; they have to be moved before
    // layoutChanged is emitted.
    for (const QModelIndex& old : persistentIndexList()) {
        changePersistentIndex(old,
                              index(newRow[static_cast<std::size_t>(old.row())], old.column()));
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CFileListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a tree view finds nothing below them.
    return parent.isValid() ? 0 : Count();
}

int CFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant CFileListModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, for which NodeAt() gives null, so it gets an empty answer here.
    const CFolderNode* node = NodeAt(index.row());
    if (node == nullptr || index.column() >= static_cast<int>(columns.size())) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return platform::toQString(node->GetColumnText(index.column()));
    case Qt::DecorationRole:
        if (index.column() != 0) {
            return {};
        }
        // The node's icon index counts in whichever image list imageSource selects; the node icons
        // belong to the controller, so without one the icon is empty.
        if (imageSource == LIST_IMAGES_NODE_ICONS) {
            return controller ? controller->GetNodeIcons(true).Icon(node->GetIconIndex()) : QIcon();
        }
        return GetSystemImageList(true)->Icon(node->GetIconIndex());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ToQt(columns[static_cast<std::size_t>(index.column())].align));
    case Qt::BackgroundRole:
        if (index.row() == dropHighlight) {
            return QApplication::palette().highlight();
        }
        return {};
    default:
        return {};
    }
}

QVariant CFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns.size())) {
        return {};
    }
    const ListColumnLayout& column = columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) {
        return platform::toQString(column.header);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(ToQt(column.align));
    }
    return {};
}

Qt::ItemFlags CFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == 0) {
        flags |= Qt::ItemIsEditable; // whether the name may change is asked when editing starts
    }
    return flags;
}

} // namespace dokubox
