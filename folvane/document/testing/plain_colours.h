#pragma once
// Plain colours the drawing tests compare pixels with.

#include <QColor>

namespace folvane::plain_colours {

inline constexpr QRgb kWhite = qRgb(255, 255, 255);
inline constexpr QRgb kBlack = qRgb(0, 0, 0);
inline constexpr QRgb kRed = qRgb(255, 0, 0);

} // namespace folvane::plain_colours
