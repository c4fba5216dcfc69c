#include "folvane/app/format/dialogs/font_point_dialog.h"

#include "folvane/document/objects/rich_text_font.h"
#include "folvane/editor/tool_bar.h"
#include "platform/dialog_units.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace folvane {

CFontPointDialog::CFontPointDialog(float initialSize, QWidget* parent)
    : QWidget(parent, Qt::Popup), size(initialSize) {
    setObjectName("fontPointDialog");
    setAttribute(Qt::WA_DeleteOnClose, false);
    const platform::DialogUnits units(font());
    resize(units.size(40, 100));
    move(CabsToolBar::MenuPlace());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName("1087");
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(list_);
    for (int points = kSmallest; points <= kLargest; ++points) {
        list_->addItem(QString::number(points));
    }
    // Truncated within the sizes a character may have: a size below 8
    // (or no number) selects nothing.
    const int index = WholePoints(initialSize) - kSmallest;
    if (index >= 0 && index < list_->count()) {
        list_->setCurrentRow(index);
        list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtCenter);
    } else {
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }
    // Connected after the start selection, which chooses nothing; so does
    // the current row the list takes with the focus, which selects nothing.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        if (!selected.isEmpty()) {
            Choose(list_->row(selected.front()));
        }
    });
    // A click on the size already selected chooses it as well.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Choose(list_->row(item)); });
}

void CFontPointDialog::Choose(int row) {
    if (row >= 0 && result == 0) {
        size = static_cast<float>(row + kSmallest);
        result = 1;
        hide();
    }
}

int CFontPointDialog::TrackPopup() {
    QEventLoop loop;
    loop_ = &loop;
    show();
    list_->setFocus();
    if (result == 0) {
        loop.exec();
    }
    loop_ = nullptr;
    hide();
    if (result == 0) {
        result = 2;
    }
    return result;
}

void CFontPointDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        result = 2;
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CFontPointDialog::hideEvent(QHideEvent* event) {
    // A press outside closes the pop-up (Qt closes popups so, taking the
    // press): cancelled unless a size was chosen.
    if (result == 0) {
        result = 2;
    }
    if (loop_ != nullptr) {
        loop_->quit();
    }
    QWidget::hideEvent(event);
}

} // namespace folvane
