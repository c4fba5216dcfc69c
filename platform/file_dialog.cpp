#include "platform/file_dialog.h"

#include "platform/file_size.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScrollBar>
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
// values rather than the texts the model made of them: what the view draws
// and what a screen reader reads of a cell.
class JapaneseFileTexts final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) ||
            (index.column() != kDateColumn && index.column() != kSizeColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == kDateColumn)
            return japanese().toString(files->lastModified(file), QLocale::ShortFormat);
        if (files->isDir(file))
            return QString();
        return QString::fromStdString(fileSizeInKB(files->size(file)));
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
    if (dialog.proxyModel() == nullptr)
        dialog.setProxyModel(new JapaneseFileTexts(&dialog));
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
