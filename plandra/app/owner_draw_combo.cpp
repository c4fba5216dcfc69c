/*
 * Draws a combo box through its owner's drawItem callback, the selection field and the dropped
 * rows alike. SetItems fills the list with rows that carry only a name for screen readers. The
 * first showPopup installs a delegate that asks the combo for each row's size and calls drawItem
 * to paint it. Without a callback the rows stay blank and the field shows only its frame and
 * arrow.
 */
#include "plandra/app/owner_draw_combo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace plandra {
namespace {

class ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(COwnerDrawCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(combo_->ItemWidth(), combo_->ItemHeight());
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!combo_->drawItem)
            return;
        // Saved and restored so that a pen or brush set by the owner doesn't carry over to the
        // next row.
        painter->save();
        combo_->drawItem(*painter, OwnerDrawItem{option.rect, index.row(),
                                                 (option.state & QStyle::State_Selected) != 0});
        painter->restore();
    }

private:
    COwnerDrawCombo* combo_;
};

} // namespace

COwnerDrawCombo::COwnerDrawCombo(QWidget* parent, int itemHeight)
    : QComboBox(parent), itemHeight_(itemHeight) {
    setFocusPolicy(Qt::NoFocus);
    setMaxVisibleItems(17);
}

void COwnerDrawCombo::SetItems(const QStringList& names) {
    clear();
    for (int i = 0; i < names.size(); ++i) {
        addItem(QString());
        setItemData(i, names[i], Qt::AccessibleTextRole);
    }
    // QComboBox makes the first item added to an empty list the current one. With -1 no row is
    // chosen, and picking row 0 is a change of index too.
    setCurrentIndex(-1);
    setEnabled(!names.isEmpty());
}

void COwnerDrawCombo::SetItemWidth(int width) {
    itemWidth_ = width;
    // Before the first drop the width is only stored, since view() would already build the list;
    // PreparePopup applies it later.
    if (popupPrepared_)
        view()->setMinimumWidth(width);
}

void COwnerDrawCombo::PreparePopup() {
    if (popupPrepared_)
        return;
    popupPrepared_ = true;
    setItemDelegate(new ItemDelegate(this));
    view()->setMinimumWidth(itemWidth_);
}

void COwnerDrawCombo::showPopup() {
    PreparePopup();
    QComboBox::showPopup();
}

int COwnerDrawCombo::ItemWidth() const {
    // Rows are never narrower than the box: an item width of 120 gives 120 in a box of 40, but 150
    // in a box of 150.
    return std::max(itemWidth_, width());
}

void COwnerDrawCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style draws only the frame and arrow, and the owner
    // the content.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!drawItem)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.save();
    // Keeps the owner's drawing off the arrow and the frame.
    painter.setClipRect(field);
    drawItem(painter, OwnerDrawItem{field, -1, false});
    painter.restore();
}

} // namespace plandra
