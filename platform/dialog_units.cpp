/*
 * Measures a font once, in the constructor, and scales dialog units by the two base sizes kept
 * from it. Points, sizes and rectangles all go through x() and y(), so they round alike.
 */
#include "platform/dialog_units.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// value * numerator / denominator, rounded half away from zero.
int mulDiv(int value, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the sum over 26 with rounding: 338 pixels give 13, then (13 + 1) / 2 = 7 for an
    // average of 6.5. The lower bound of 1 keeps units from collapsing to nothing.
    baseX_ = std::max(1, (letters / 26 + 1) / 2);
    baseY_ = std::max(1, metrics.height());
}

int DialogUnits::x(int units) const {
    return mulDiv(units, baseX_, 4);
}

int DialogUnits::y(int units) const {
    return mulDiv(units, baseY_, 8);
}

QPoint DialogUnits::point(int x, int y) const {
    return QPoint(this->x(x), this->y(y));
}

QSize DialogUnits::size(int width, int height) const {
    return QSize(x(width), y(height));
}

QRect DialogUnits::rect(int x, int y, int width, int height) const {
    const QPoint topLeft = point(x, y);
    const QPoint bottomRight = point(x + width, y + height);
    // The size is the difference of the mapped edges, so neighbours meet without gap or overlap.
    // With baseX_ 7, x 2 and width 1 map to edges 4 and 5, one pixel wide, where size() would give
    // 2.
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

} // namespace platform
