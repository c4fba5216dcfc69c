#pragma once
// The one memory bitmap of the desk tool: the canvas, the screen photo, the
// undo snapshots, the stamp pictures and the tools' save-under buffers. It
// owns its picture (a 32-bit image, white when made) and draws into it the
// way the tools expect of a device context: a current position for
// MoveTo/LineTo, a raster operation, a clip region, solid pens and brushes.
//
// Rectangles given to the drawing calls are left/top inclusive and
// right/bottom exclusive: QRect(left, top, right - left, bottom - top).

#include "plandra/paint/paint_types.h"

#include <QImage>
#include <QRegion>

#include <optional>

namespace plandra {

class CDibImage;

enum class PenStyle { Solid, Dot, Null };

struct Pen {
    ColorRef color = 0;
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

// A solid brush of a colour, or none (the stock NULL_BRUSH).
using Brush = std::optional<ColorRef>;

enum class RasterOp {
    CopyPen,   // the pen's colour
    NotXorPen, // not (pen xor screen): drawing twice gives back the pixels
};

inline constexpr ColorRef CLR_INVALID = 0xFFFFFFFF;

class CBitmapDC {
public:
    // The format argument of Create: a 24-bit DIB section, or (any other
    // value) a bitmap compatible with the screen. Both are held alike.
    static constexpr int kDibSection = 6;
    static constexpr int kScreenCompatible = 0;

    int transparent = 0;
    ColorRef transparentColor = 0xFFFFFF;

    CBitmapDC() = default;
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // Frees what the object holds and makes a white bitmap; false when it
    // cannot be made (no size, no memory).
    bool Create(int width, int height, int format = kDibSection);
    void Free();
    // Keeps the picture at the top left; new area is white. Nothing without
    // a bitmap, with a zero dimension or at the same size; a failed
    // allocation keeps the old bitmap.
    void Resize(int width, int height);
    // Becomes a copy of other; false when other has no bitmap or memory runs out.
    bool CopyFrom(const CBitmapDC& other);
    // Takes a packed DIB's picture and its transparent flag and colour.
    bool LoadFromDib(const CDibImage& image);
    // A bottom-up 24-bit DIB of the picture.
    bool ToDib(CDibImage& image) const;

    bool HasContext() const { return !image_.isNull(); }
    int GetWidth() const { return image_.width(); }
    int GetHeight() const { return image_.height(); }
    QSize Size() const { return image_.size(); }
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

    RasterOp SetROP2(RasterOp op);
    RasterOp GetROP2() const { return rop_; }
    // Limits every drawing call to the region; none removes the limit.
    void SelectClipRgn(const std::optional<QRegion>& region) { clip_ = region; }
    const std::optional<QRegion>& ClipRegion() const { return clip_; }

    void MoveTo(int x, int y) { position_ = QPoint(x, y); }
    QPoint CurrentPosition() const { return position_; }
    // A segment from the current position, which then moves to (x, y).
    void LineTo(int x, int y, const Pen& pen);
    void Ellipse(const QRect& box, const Pen& pen, const Brush& brush);
    void Rectangle(const QRect& box, const Pen& pen, const Brush& brush);
    void RoundRect(const QRect& box, int cornerWidth, int cornerHeight, const Pen& pen,
                   const Brush& brush);
    void FillRect(const QRect& rect, ColorRef color);
    // Copies w x h pixels of source at (sx, sy) to (x, y).
    void BitBlt(int x, int y, int w, int h, const CBitmapDC& source, int sx, int sy);
    // Copies source's (sx, sy, sw, sh) stretched to (x, y, w, h), nearest pixels.
    void StretchBlt(int x, int y, int w, int h, const CBitmapDC& source, int sx, int sy, int sw,
                    int sh);
    // CLR_INVALID outside the bitmap.
    ColorRef GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ColorRef color);
    // Floods the 4-connected area of surface colour around (x, y) with fill.
    void FloodFillSurface(int x, int y, ColorRef surface, ColorRef fill);

private:
    bool Allocate(int width, int height);

    QImage image_;
    QPoint position_;
    RasterOp rop_ = RasterOp::CopyPen;
    std::optional<QRegion> clip_;
};

// The size of the bitmap a context has, 0 x 0 without one.
QSize GetBitmapSize(const CBitmapDC* dc);

} // namespace plandra
