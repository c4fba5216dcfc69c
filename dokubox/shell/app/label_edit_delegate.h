#pragma once
// The label editor of the tree and the list: a line edit that takes at most
// 259 characters and hands the typed text to its view instead of writing it
// into the model. Escape closes it without handing anything over.

#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemView;

namespace dokubox {

class CLabelEditDelegate : public QStyledItemDelegate {
public:
    using Commit = std::function<void(const QModelIndex& index, const QString& text)>;

    CLabelEditDelegate(Commit commit, QObject* parent)
        : QStyledItemDelegate(parent), commit(std::move(commit)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    // Every item takes this size instead of measuring its text and icon;
    // an invalid size (the default) measures each item.
    void SetItemSize(QSize size) { itemSize = size; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Commit commit;
    QSize itemSize;
};

// Puts `text` into the label editor open on the index of the view, all of it
// selected; nothing when no editor is open there.
void SetLabelEditorText(const QAbstractItemView& view, const QModelIndex& index,
                        const QString& text);

} // namespace dokubox
