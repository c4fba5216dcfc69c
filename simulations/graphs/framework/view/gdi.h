#pragma once
// The few drawing primitives the graph screen needs, with the pixel rules of
// the Windows drawing functions the layout was made for: a rectangle covers
// left to right - 1 and top to bottom - 1 (outline in the pen, inside in the
// brush), a line leaves out its last pixel. Everything is clipped to the
// surface.

#include <QImage>
#include <QRect>

#include <optional>

namespace simulations::graphs {

// The fixed colours of the screen: the grey of disabled looks and the navy
// of highlights.
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kGrey = 0xFFC0C0C0;
inline constexpr QRgb kNavy = 0xFF000080;

// Rectangle(left, top, right, bottom): outlined with pen, filled with brush
// (none: the inside is left as it is).
void GdiRectangle(QImage& dest, int left, int top, int right, int bottom, QRgb pen,
                  std::optional<QRgb> brush);
// MoveTo(x1, y1) and LineTo(x2, y2): every pixel of the line but the last.
void GdiLine(QImage& dest, int x1, int y1, int x2, int y2, QRgb pen);
// Fills the rectangle (clipped).
void FillArea(QImage& dest, const QRect& area, QRgb colour);

inline QRgb PixelAt(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) ? image.pixel(x, y) : 0;
}

} // namespace simulations::graphs
