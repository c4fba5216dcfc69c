/*
 * Serves the in-place label editors. The delegate makes the line edit, caps its length and passes
 * the finished text to a callback, while a single-shot timer decides when a slow click opens an
 * editor. Such a click goes through Arm, waits out the double-click time and reaches its callback
 * only if the item is still there.
 */
#include "dokubox/shell/app/views/label_edit_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

namespace dokubox {

namespace {
constexpr int kMaxLabelCharacters = 259;
}

QWidget* CLabelEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The base class picks the editor widget by the type of the value, so the cap is set only
    // where that is a line edit.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setMaxLength(kMaxLabelCharacters);
    }
    return editor;
}

void CLabelEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                      const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line != nullptr && commit) {
        commit(index, line->text());
    }
}

QSize CLabelEditDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    return itemSize.isValid() ? itemSize : QStyledItemDelegate::sizeHint(option, index);
}

CSlowClickEdit::CSlowClickEdit(Begin begin) : begin(std::move(begin)) {
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        // A persistent index turns invalid when its row is removed during the wait, and the
        // timeout then does nothing.
        if (pending.isValid()) {
            this->begin(pending);
        }
    });
}

bool CSlowClickEdit::Arm(const QModelIndex& index) {
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable)) {
        return false;
    }
    pending = index;
    // Starting a running timer restarts it, so a second Arm replaces the first and only the later
    // index is begun.
    timer.start(QApplication::doubleClickInterval());
    return true;
}

void SetLabelEditorText(const QAbstractItemView& view, const QModelIndex& index,
                        const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(view.indexWidget(index))) {
        line->setText(text);
        line->selectAll();
    }
}

} // namespace dokubox
