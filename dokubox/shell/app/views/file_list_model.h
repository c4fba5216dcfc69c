#pragma once
// The rows of the file list: one handle per shown node, texts and icons
// asked of the node whenever the view paints, so the list keeps no copy of a
// name. A row whose node is gone shows nothing.

#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/shell/app/views/list_columns.h"

#include <QAbstractTableModel>
#include <functional>
#include <string>
#include <vector>

namespace dokubox {

class CFolderController;

class CFileListModel : public QAbstractTableModel {
public:
    explicit CFileListModel(QObject* parent) : QAbstractTableModel(parent) {}

    void SetController(const CFolderController* owner) { controller = owner; }
    void SetImageSource(int source);
    int GetImageSource() const { return imageSource; }
    void SetColumns(const std::vector<ListColumnLayout>& layout);
    const std::vector<ListColumnLayout>& Columns() const { return columns; }

    void Clear();
    int Append(CFolderNode* node);
    CFolderNode* NodeAt(int row) const;
    int Count() const { return static_cast<int>(rows.size()); }
    // Repaints one row (or every row for -1) from its node.
    void RowChanged(int row);
    // -1 for none.
    void SetDropHighlight(int row);
    int GetDropHighlight() const { return dropHighlight; }
    // A stable sort by the key keyOf makes once of each row's node
    // (compared as bytes; descending is the reverse order): rows whose keys
    // are equal keep their order. Selections and the current item move with
    // their rows.
    using SortKeyOf = std::function<std::string(const CFolderNode*)>;
    void Sort(bool ascending, const SortKeyOf& keyOf);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const CFolderController* controller = nullptr;
    std::vector<CNodeRef> rows;
    std::vector<ListColumnLayout> columns;
    int imageSource = LIST_IMAGES_FILE_TYPES;
    int dropHighlight = -1;
};

} // namespace dokubox
