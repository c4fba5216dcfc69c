#pragma once
// The resources of the registration pages: the pictures of the two method
// buttons (bitmaps 224 and 225, 48 by 48 on magenta, which is see-through)
// and the string table the representative combo's tooltip is taken from.
// The pictures are drawn here; the originals are not at hand.

#include <QImage>
#include <string>

namespace dokubox {

inline constexpr int kSingleFileBitmap = 224; // one file
inline constexpr int kFileGroupBitmap = 225;  // a group of files
inline constexpr int kRegisterBitmapSide = 48;
inline constexpr QRgb kRegisterMaskColour = 0xFFFF00FF;

// A null image for any other number.
QImage RegisterBitmap(int id);

// The string of that number (code page 932); empty when the table has none.
std::string RegisterString(int id);

} // namespace dokubox
