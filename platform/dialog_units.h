#pragma once
// The places of dialog templates, given in dialog units, in pixels, as
// Windows maps them: a horizontal unit is a quarter of the dialog font's
// average character width (the 52 Latin letters, rounded), a vertical unit an
// eighth of its character height. With the installed font's own metrics a
// dialog grows with its font, so texts that fit the template's controls on
// Windows fit here too.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }
    int x(int units) const;
    int y(int units) const;
    QPoint point(int x, int y) const;
    QSize size(int width, int height) const;
    // Each edge mapped on its own, as Windows maps a rectangle.
    QRect rect(int x, int y, int width, int height) const;

private:
    int baseX_;
    int baseY_;
};

} // namespace platform
