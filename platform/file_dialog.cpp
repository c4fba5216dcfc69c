#include "platform/file_dialog.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace platform {
namespace {

// The columns of the detail view: name, size, type, date.
constexpr int kSizeColumn = 1;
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
            option->text = japanese().formattedDataSize(files->size(index));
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
    // The widest date, with the margins a view puts around a cell's text.
    const QString date =
        japanese().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
    const int margin =
        details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->resizeSection(kDateColumn, details->fontMetrics().horizontalAdvance(date) + 4 * margin);
}

} // namespace

void fitFileDialog(QFileDialog& dialog) {
    fitSidebar(dialog);
    fitDetails(dialog);
}

} // namespace platform
