#pragma once
// The buttons, boxes and fields a simulation draws on its skin, made known to
// a screen reader and reachable by the keyboard alone: a view lists them
// (role, Japanese name, its help text, place, and what it shows now), and
// its accessible interface offers each as a control whose press is a click
// at its centre, as the mouse gives it, so the program's own handling of the
// click does the work. The drawing stays as it is.
//
//   class CMerovanView : public geometry::CGeometryView, public common::SkinControls {
//       CMerovanView() : common::SkinControls(static_cast<QWidget&>(*this)) {
//           BeginSkinGroup(u"回転"_s);
//           AddSkinControl({QAccessible::Button, u"左に回す"_s, help, QRect(489, 100, 40, 30)});
//           BeginSkinGroup(u"操作"_s);
//           AddSkinControl({QAccessible::Button, u"切断"_s, help, QRect(489, 356, 100, 30)});
//       }
//   };
//
// The keys: the controls come in groups (BeginSkinGroup, or a control that
// begins a group), each one stop of the Tab key and, named, a panel that
// holds its controls for a reader. Tab and Shift+Tab go from
// group to group and, past the last, on to the window's other controls
// (round again where it has none); the arrows go along a group's shown,
// usable controls (left and right in their order, up and down to the
// nearest control above or below, Home and End to its ends); Enter, Return
// and Space press the one the keys are on, the menu key and Shift+F10 give
// it the right button's click. Coming to a control, the pointer points at
// it (without moving the mouse), so that the program's help line tells what
// it does. The control the keys are on is framed by a dotted ring around it
// while the view has the keys; a click of the mouse takes the ring away
// until the keys are used again. A key the program takes itself
// (SkinKeyForProgram) passes on to it.

#include "simulations/common/skin_control.h"

#include "platform/accessible_drawn.h"

#include <QPoint>
#include <QString>

#include <vector>

class QKeyEvent;
class QPainter;
class QWidget;

namespace simulations::common {

class SkinControls : public platform::DrawnControls {
public:
    explicit SkinControls(QWidget& view);
    ~SkinControls() override;

    void AddSkinControl(SkinControl control);
    // The controls added from now on are a group of their own.
    void BeginSkinGroup(QString name) { m_nextGroup = std::move(name); }
    const std::vector<SkinControl>& Controls() const { return m_controls; }
    // The control the keys are on while they are used; -1 while they are not.
    int KeyControl() const;

    // The controls, then the named groups that hold them.
    int drawnControlCount() const override;
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int index) override;
    bool drawnControlsNest() const override { return true; }

protected:
    // True for a key the program handles itself at this moment (Enter
    // while a field is typed into): it passes on to the view.
    virtual bool SkinKeyForProgram(const QKeyEvent&) const { return false; }

private:
    class Keys;

    bool Usable(int index) const;
    QRect Place(int index) const;
    int Count() const { return static_cast<int>(m_controls.size()); }
    int GroupOf(int index) const { return m_groupOf.at(static_cast<std::size_t>(index)); }
    int GroupCount() const { return static_cast<int>(m_groupNames.size()); }

    QWidget& m_view;
    std::vector<SkinControl> m_controls;
    std::vector<int> m_groupOf;        // each control's group
    std::vector<QString> m_groupNames; // each group's
    std::vector<int> m_namedGroups;    // the groups a reader meets, in order
    QString m_nextGroup;
    Keys* m_keys;
};

// The ring the keys' control is framed by: two dotted rings of one pixel
// just outside `control`, seen on every colour of a skin.
void DrawKeyRing(QPainter& painter, const QRect& control);

// A click of a mouse button at a point of the widget, as the window system
// delivers one: the pointer moves there, presses and lets go.
void ClickAt(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);

} // namespace simulations::common
