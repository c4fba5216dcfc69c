#pragma once
// The label editor of the tree and the list: a line edit that takes at most
// 259 characters and hands the typed text to its view instead of writing it
// into the model. Escape closes it without handing anything over.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTimer>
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

// The label edit that a slow click on a selected item asks for: begun after
// the double-click time unless the user does something else first (presses
// a key, clicks, begins an edit otherwise), so that one action of the user
// asks for one edit, and a refusal is told once.
class CSlowClickEdit {
public:
    using Begin = std::function<void(const QModelIndex& index)>;

    explicit CSlowClickEdit(Begin begin);
    // False, and nothing armed, for an item that cannot be edited.
    bool Arm(const QModelIndex& index);
    void Cancel() { timer.stop(); }

private:
    Begin begin;
    QTimer timer;
    QPersistentModelIndex pending;
};

// Puts `text` into the label editor open on the index of the view, all of it
// selected; nothing when no editor is open there.
void SetLabelEditorText(const QAbstractItemView& view, const QModelIndex& index,
                        const QString& text);

} // namespace dokubox
