#pragma once
// Controls a widget paints itself (skinned buttons, bars, slots of a drawn
// board), made known to a screen reader: a widget class that derives from
// DrawnControls gets, through an accessibility factory, an accessible
// interface whose children are its child widgets and then its drawn
// controls, each with its role, name, states and its press as the action a
// screen reader offers (AT-SPI "Press", "Toggle"). The drawing stays as it
// is.
//
//   class CGraphView : public QWidget, public platform::DrawnControls {
//       int drawnControlCount() const override { return 3; }
//       platform::DrawnControl drawnControl(int i) const override {
//           platform::DrawnControl button;  // a push button unless told
//           button.name = names[i];
//           button.rect = buttonRects[i];
//           button.enabled = enabled(i);
//           return button;
//       }
//       bool pressDrawnControl(int i) override { OnButton(i); return true; }
//   };
//
// A control may hold others (a question and its choices): each names the
// one that holds it (parent), and the widget says its controls nest. A
// control that shows text (a text frame) is read through the Text
// interface. When the controls change as a whole (another page shown) the
// widget tells the reader (notifyDrawnControlsReplaced), and where the keys
// went when they move among them (notifyDrawnControlFocused).

#include <QAccessible>
#include <QRect>
#include <QString>

class QWidget;

namespace platform {

// What a screen reader is told of one drawn control, as it stands now.
struct DrawnControl {
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QString description;
    QRect rect; // in the widget's coordinates
    bool enabled = true;
    // Offers its press to a reader while enabled (a picture of a page, which
    // does nothing when clicked, offers none).
    bool pressable = true;
    bool visible = true;
    bool checkable = false;
    bool checked = false;
    bool mixed = false; // checkable and neither on nor off (of a mixed selection)
    bool pressed = false;
    // An item of a list the widget draws: it can take the focus (the
    // view's current item) and be selected.
    bool focusable = false;
    bool focused = false;
    bool selectable = false;
    bool selected = false;
    QString value; // what it shows (a number, a text), for its Value text
    // The index of the control that holds this one; -1: the widget does.
    // Read only when the widget's controls nest.
    int parent = -1;
    // A control that shows a text: the whole of it, read (not changed)
    // through the Text interface.
    bool hasText = false;
    QString text;
    // What stays the same control when the controls are replaced (a page
    // object's kind and slot); 0: none, a replaced control is a new one.
    quint64 key = 0;
};

class DrawnControls {
public:
    // Installs the factory (once per process) that gives the deriving
    // widgets their interface; it must run before the widget is first asked
    // for one, which its construction assures.
    DrawnControls();
    virtual ~DrawnControls() = default;
    DrawnControls(const DrawnControls&) = delete;
    DrawnControls& operator=(const DrawnControls&) = delete;

    virtual int drawnControlCount() const = 0;
    virtual DrawnControl drawnControl(int index) const = 0;
    // What a click on the control does; false when it does nothing now.
    // Called from the event loop after the screen reader's request is
    // answered, so it may open a modal dialog.
    virtual bool pressDrawnControl(int index) = 0;

    // The role of the widget itself (a list for a view that draws its
    // items); a client area unless told.
    virtual QAccessible::Role drawnWidgetRole() const { return QAccessible::Client; }
    // True when the drawn controls are the widget's only accessible
    // children (an item view: its viewport and scroll bars are no items,
    // and Qt's focus events count the items from 0).
    virtual bool drawnControlsOnly() const { return false; }
    // True when controls hold controls (their parent); then the widget's
    // children are those the widget holds, in the order of their indices.
    virtual bool drawnControlsNest() const { return false; }
    // The widget's name as a reader hears it (a page's caption); empty:
    // its accessible name.
    virtual QString drawnWidgetName() const { return {}; }
    // The object whose child the widget is to a reader; null: its parent
    // widget. (A page inside a scroll area's viewport: the area.)
    virtual QObject* drawnWidgetParent() const { return nullptr; }
};

// Tells a screen reader that drawn control `index` of widget changed its
// name, value or states (a checked button, one enabled), as Qt's own
// controls do; nothing when no screen reader listens.
void notifyDrawnControlChanged(QWidget* widget, int index);

// Tells a screen reader that the widget's drawn controls changed as a whole
// (another page, other buttons): those no longer there go, those new come
// (a control with the key of one before stays that one, at its new index).
void notifyDrawnControlsReplaced(QWidget* widget);

// Tells a screen reader that the keys are on drawn control `index` now
// (the one whose `focused` holds), as Qt's own views do for their items.
void notifyDrawnControlFocused(QWidget* widget, int index);

} // namespace platform
