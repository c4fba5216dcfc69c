#include "platform/file_dialog.h"

#include "platform/file_size.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace platform {
namespace {

// The columns of the detail view: name, size, type, date.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

QLocale japanese() {
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

// The detail view's sizes and dates in Japanese, from the file's own
// values rather than the texts the model made of them.
class JapaneseFileDetails final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (files == nullptr)
            return; // a model of the program's own
        if (index.column() == kDateColumn)
            option->text = japanese().toString(files->lastModified(index), QLocale::ShortFormat);
        else if (index.column() == kSizeColumn && !files->isDir(index))
            option->text = QString::fromStdString(fileSizeInKB(files->size(index)));
    }
};

void fitSidebar(QFileDialog& dialog) {
    auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    if (sidebar == nullptr)
        return; // the desktop's own dialog
    const int names = sidebar->sizeHintForColumn(0);
    if (names <= 0)
        return;
    // The names, the view's frame and room for a scroll bar when the
    // places grow.
    sidebar->setMinimumWidth(names + 2 * sidebar->frameWidth() +
                             sidebar->verticalScrollBar()->sizeHint().width());
}

void fitDetails(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (details == nullptr || details->header()->count() <= kDateColumn)
        return;
    auto* texts = new JapaneseFileDetails(details);
    details->setItemDelegateForColumn(kSizeColumn, texts);
    details->setItemDelegateForColumn(kDateColumn, texts);
    // Size, type and date as wide as their texts, whatever an earlier
    // dialog left; the names take what is left.
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace

void fitFileDialog(QFileDialog& dialog) {
    fitSidebar(dialog);
    fitDetails(dialog);
}

} // namespace platform
