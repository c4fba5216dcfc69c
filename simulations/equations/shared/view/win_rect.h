#pragma once
// A rectangle as the window system gives one: left and top inside, right and
// bottom just outside; a picture copied for a layout rectangle covers right
// and bottom too (Covered).

#include <QPoint>
#include <QRect>

#include <algorithm>

namespace simulations::equations {

struct WinRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    static WinRect From(const QRect& r) {
        return r.isNull() ? WinRect{r.x(), r.y(), r.x(), r.y()}
                          : WinRect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(QPoint p) const {
        return left <= p.x() && p.x() < right && top <= p.y() && p.y() < bottom;
    }
    bool Intersects(const WinRect& o) const {
        return std::max(left, o.left) < std::min(right, o.right) &&
               std::max(top, o.top) < std::min(bottom, o.bottom);
    }
    // The pixels inside, right and bottom left out.
    QRect Inside() const { return QRect(left, top, width(), height()); }
    // The pixels a copy for a layout rectangle covers.
    QRect Covered() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
    WinRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const WinRect&, const WinRect&) = default;
};

} // namespace simulations::equations
