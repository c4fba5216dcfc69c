#pragma once
// The buttons, boxes and fields a simulation draws on its skin, made known to
// a screen reader: a view lists them (role, Japanese name, its help text,
// place, and what it shows now), and its accessible interface offers each as
// a control whose press is a click at its centre, as the mouse gives it, so
// the program's own handling of the click does the work. The drawing stays
// as it is.
//
//   class CMerovanView : public geometry::CGeometryView, public common::SkinControls {
//       CMerovanView() : common::SkinControls(static_cast<QWidget&>(*this)) {
//           AddSkinControl({QAccessible::Button, u"切断"_s, help, QRect(489, 356, 100, 30)});
//       }
//   };

#include "simulations/common/skin_control.h"

#include "platform/accessible_drawn.h"

#include <vector>

class QWidget;

namespace simulations::common {

class SkinControls : public platform::DrawnControls {
public:
    explicit SkinControls(QWidget& view) : m_view(view) {}

    void AddSkinControl(SkinControl control) { m_controls.push_back(std::move(control)); }
    const std::vector<SkinControl>& Controls() const { return m_controls; }

    int drawnControlCount() const override { return static_cast<int>(m_controls.size()); }
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int index) override;

private:
    QWidget& m_view;
    std::vector<SkinControl> m_controls;
};

// A click of the left button at a point of the widget, as the window system
// delivers one: the pointer moves there, presses and lets go.
void ClickAt(QWidget& widget, QPoint at);

} // namespace simulations::common
