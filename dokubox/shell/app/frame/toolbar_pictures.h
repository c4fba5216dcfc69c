#pragma once
// The pictures of the toolbar: bitmaps 217 and 223, one row of eleven 55 by
// 55 pictures, one per item of toolbar resource 217 (markers included), on
// the mask colour 0xC0C0C0. Drawn here; the originals are not at hand.

#include <QImage>
#include <QPixmap>

namespace dokubox {

inline constexpr QRgb kToolbarMaskColour = 0xFFC0C0C0;

// A null image for any other number.
QImage ToolbarBitmap(int id);
// Picture `index` of the row, the mask colour made transparent.
QPixmap MaskedPicture(const QImage& row, int index, int width, int height);

} // namespace dokubox
