#pragma once
// One button, box or field a simulation draws on its skin, as a screen
// reader is told of it: its role, Japanese name, help line, place, and what
// it is now. A screen without widgets describes its controls with these;
// its window hands them to a screen reader (skin_controls.h).

#include <QAccessible>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace simulations::common {

struct SkinControl {
    QAccessible::Role role = QAccessible::Button;
    QString name;
    QString description = {}; // the help line the program shows for it
    QRect rect = {};          // in the view's coordinates
    // Empty: always enabled, never checked (not a box), always shown, no
    // value, pressed by a click at the centre.
    std::function<bool()> enabled = {};
    std::function<bool()> checked = {};
    std::function<bool()> shown = {};
    std::function<QString()> value = {};
    std::function<void()> press = {};
    // The name as the control shows it now, where that changes (a cell of
    // the board and the part on it); empty: `name`.
    std::function<QString()> shownName = {};
    // Its place now, where it moves (a point of a curve); empty: `rect`.
    std::function<QRect()> shownRect = {};
    // The name of the group this control begins (a palette, a row of
    // buttons): one stop of the Tab key, along whose controls the arrow keys
    // go, which a reader meets as a panel holding them. Empty: the control
    // is of the group before it (the first control of all begins one
    // without a name, whose controls a reader meets on their own).
    QString group = {};
};

// Controls of one name (the same part drawn in several turns) told apart by
// a number after the name: "導線 （カーブ）１", "導線 （カーブ）２".
void NumberAlikeNames(std::vector<SkinControl>& controls);

} // namespace simulations::common
