#pragma once
// CabsToolBar: one of the editor's owner-drawn tool bars. It is built from
// a button table and a strip of button pictures, draws its buttons in their
// four looks, shows the tooltip of the button under the mouse and sends a
// clicked button's command to the window that carries the commands out.
// The child view sets its buttons after every change (buttons()); the
// setters do not repaint.
//
// A bar with buttons is one stop of the Tab key (a click leaves the keys
// where they are): the arrows move along its enabled buttons, Enter and
// Space press the one the keys are on, which is drawn with a dotted frame;
// Escape gives the keys back to the window it was created in. Readers see
// the bar as a tool bar of buttons named by their captions (their tips
// their descriptions), checkable where they stay on.

#include "folvane/editor/rules/tool_buttons.h"
#include "platform/accessible_drawn.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace folvane {

class CabsToolBar : public QWidget, public platform::DrawnControls {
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
    // The strip the buttons' pictures come from (its resource number).
    int StripBitmap() const { return stripBitmap_; }
    // The tooltip of the hovered button; empty when none is.
    const QString& HoverText() const { return hoverText_; }
    // What the bar's tip shows: kInitialTip until a button is hovered, then
    // the last hovered button's tooltip. The bar's ground shows it too.
    const QString& TipText() const { return tipText_; }
    static constexpr const char* kInitialTip = "ツールバーのボタンを説明します";
    // Forgets the hovered button, repainting when there was one.
    void ForgetHover();

    // The enabled button the keys are on: the one they were last moved to,
    // else the nearest enabled one after it (before it at the end); -1 when
    // none is enabled.
    int FocusButton() const;
    // Presses button i as a click does: pressed for a moment, then its
    // command. Nothing for a disabled button.
    void Press(int i);
    // While the command of a press by the keys runs: where a menu it opens
    // belongs, under the pressed button (global coordinates); nothing while
    // a click's command runs.
    static std::optional<QPoint> KeyPressPlace();
    // Where a menu of the command running opens: under the button pressed by
    // the keys, else beside the mouse (8 pixels right and down).
    static QPoint MenuPlace();

    // The strip picture of a bar (":/folvane/strips/<bitmap>.rgb32", the
    // pixels of kToolBarStrips' size), drawn from where the resource lies;
    // null for a strip that is missing or of another size.
    static QImage Strip(int bitmap);

    // The buttons as readers see them.
    int drawnControlCount() const override { return buttons_.count(); }
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int index) override;
    QAccessible::Role drawnWidgetRole() const override { return QAccessible::ToolBar; }
    bool drawnControlsOnly() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetHover(int index, QPoint at);
    bool OverButton(QPoint at) const;
    // Moves the keys to the next enabled button in the direction (1 or -1),
    // or to the first (0) or the last (2) enabled one.
    void MoveFocus(int how);
    void TellReadersOfFocus();

    ToolButtonSet buttons_;
    int stripBitmap_ = 0;
    QImage strip_;
    int size_ = 24;
    int lastHovered_ = -1;
    int focusIndex_ = 0;
    QString hoverText_;
    QString tipText_;
    std::function<void(int)> sink_;
};

} // namespace folvane
