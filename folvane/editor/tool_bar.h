#pragma once
// CabsToolBar: one of the editor's owner-drawn tool bars. It is built from
// a button table and a strip of button pictures, draws its buttons in their
// four looks, shows the tooltip of the button under the mouse and sends a
// clicked button's command to the window that carries the commands out.
// The child view sets its buttons after every change (buttons()); the
// setters do not repaint.

#include "folvane/editor/rules/tool_buttons.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace folvane {

class CabsToolBar : public QWidget {
public:
    // How long a clicked button shows pressed before its command is sent.
    static constexpr int kPressMilliseconds = 100;

    explicit CabsToolBar(QWidget* parent);

    // Places the bar at rect with the buttons of table, the strip of bitmap
    // and buttons of size pixels; commands go to sink. False when the strip
    // is missing (the bar then draws only its ground).
    bool Create(const QRect& rect, ToolBarTable table, int bitmap, int size,
                std::function<void(int command)> sink);

    ToolButtonSet& buttons() { return buttons_; }
    const ToolButtonSet& buttons() const { return buttons_; }
    int ButtonSize() const { return size_; }
    // The tooltip of the hovered button; empty when none is.
    const QString& HoverText() const { return hoverText_; }
    // What the bar's tip shows: kInitialTip until a button is hovered, then
    // the last hovered button's tooltip. The bar's ground shows it too.
    const QString& TipText() const { return tipText_; }
    static constexpr const char* kInitialTip = "ツールバーのボタンを説明します";
    // Forgets the hovered button, repainting when there was one.
    void ForgetHover();

    // The strip picture of a bar (":/folvane/strips/<bitmap>.rgb32", the
    // pixels of kToolBarStrips' size), drawn from where the resource lies;
    // null for a strip that is missing or of another size.
    static QImage Strip(int bitmap);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHover(int index, QPoint at);
    bool OverButton(QPoint at) const;

    ToolButtonSet buttons_;
    int stripBitmap_ = 0;
    QImage strip_;
    int size_ = 24;
    int lastHovered_ = -1;
    QString hoverText_;
    QString tipText_;
    std::function<void(int)> sink_;
};

} // namespace folvane
