#pragma once
// Drawing a picture with one colour left out: the stamps and the floating
// selection. The source is read from its origin and never changed.

#include "plandra/paint/bitmap_dc.h"

namespace plandra {

// Draws source's w x h top-left area at (x, y), leaving out its pixels of
// the transparent colour. sourceX and sourceY are not used.
void TransparentBlit(CBitmapDC& target, int x, int y, int w, int h, const CBitmapDC& source,
                     int sourceX, int sourceY, ColorRef transparentColor);

// Draws source's (0, 0, sourceWidth, sourceHeight) area stretched (nearest
// pixels) to w x h at (x, y), leaving out the transparent colour.
void StretchTransparentBlit(CBitmapDC& target, int x, int y, int w, int h, const CBitmapDC& source,
                            int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                            ColorRef transparentColor);

} // namespace plandra
