/*
 * Paints a one-colour chip and passes Qt's clicked signal on to a stored callback. SetColor
 * changes the state, then the spoken description, then asks for a repaint, and paintEvent draws
 * from that state alone.
 */
#include "folvane/app/dialogs/controls/color_static.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "platform/qt_text.h"

#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace folvane {

CColorStatic::CColorStatic(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keys where they are.
    setFocusPolicy(Qt::TabFocus);
    // The callback is looked up at each click, so SetClicked may come later or replace an earlier
    // one; an empty one is skipped.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (clicked_) {
            clicked_();
        }
    });
    Describe();
}

void CColorStatic::SetColor(uint32_t color) {
    SetColor(true, color);
}

void CColorStatic::SetColor(bool hasColor, uint32_t color) {
    hasColor_ = hasColor;
    color_ = color;
    Describe();
    update();
}

// Must run after each change of state. 0x563412 reads as red 18, green 52, blue 86.
void CColorStatic::Describe() {
    const QColor shown = ColorFromRef(color_);
    setAccessibleDescription(hasColor_ ? QString::fromUtf8("赤 %1、緑 %2、青 %3")
                                             .arg(shown.red())
                                             .arg(shown.green())
                                             .arg(shown.blue())
                                       : QString::fromUtf8("色なし"));
}

void CColorStatic::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // A sunken panel one pixel wide around the colour.
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    // The fill stays inside the panel's edge: a chip of 60 by 24 leaves 58 by 22 for the colour.
    const QRect client = rect().adjusted(1, 1, -1, -1);
    if (hasColor_) {
        painter.fillRect(client, ColorFromRef(color_));
    } else {
        painter.fillRect(client, Qt::black);
        painter.setPen(QColor(160, 160, 160));
        painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, platform::qsjis("？？"));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        // Two pixels further in, so that colour shows on both sides of the focus frame.
        frame.rect = client.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

} // namespace folvane
