#pragma once
// The dialogs' font, "ＭＳ Ｐゴシック" at the template's size in points, and
// the places of their templates, given in dialog units of that font, as
// pixels (platform/dialog_units.h).

#include "platform/dialog_units.h"
#include "platform/fonts.h"

#include <QFont>
#include <QPushButton>
#include <QRect>

namespace simulations::equations {

// At 96 pixels an inch, as the dialogs were laid out.
inline QFont DialogFont(int points) {
    return platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -((points * 96 + 36) / 72));
}

inline QRect DluRect(int x, int y, int w, int h, int fontPoints) {
    return platform::DialogUnits(DialogFont(fontPoints)).rect(x, y, w, h);
}

inline QSize DluSize(int w, int h, int fontPoints) {
    return platform::DialogUnits(DialogFont(fontPoints)).size(w, h);
}

// A push button of a dialog at its place; Enter does not press it unless it
// is made the default.
inline QPushButton* DialogButton(QWidget* dialog, const char* textUtf8, QRect rect) {
    auto* b = new QPushButton(QString::fromUtf8(textUtf8), dialog);
    b->setGeometry(rect);
    b->setAutoDefault(false);
    return b;
}

} // namespace simulations::equations
