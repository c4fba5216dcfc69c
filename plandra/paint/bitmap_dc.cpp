/*
 * Holds a 32-bit picture in memory and draws on it in the manner of a Windows device context, with
 * a current position, a raster operation and a clip kept between calls. Create, CopyFrom and
 * LoadFromDib supply the picture; without one, drawing leaves no trace. Lines, shapes and copies
 * go through a DcPainter that lives for one call, while pixel access and the flood fill work on
 * the rows directly and rely on four bytes a pixel. LoadFromDib and ToDib translate to and from
 * the row order and byte order of a DIB.
 */
#include "plandra/paint/bitmap_dc.h"

#include "plandra/paint/dib_image.h"

#include <QPainter>

#include <cstdint>
#include <cstring>
#include <vector>

namespace plandra {
namespace {

// A painter on the bitmap with the context's raster operation and clip.
class DcPainter : public QPainter {
public:
    DcPainter(QImage& image, RasterOp rop, const std::optional<QRegion>& clip) : QPainter(&image) {
        setRenderHint(QPainter::Antialiasing, false);
        // Drawing the same thing twice in this mode restores the picture: a black pen turns a byte
        // 0x12 into 0xED, and the second time back into 0x12. A white pen changes nothing.
        if (rop == RasterOp::NotXorPen)
            setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        if (clip)
            setClipRegion(*clip);
    }
};

QPen ToQPen(const Pen& pen) {
    if (pen.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    // A width of 0 or less counts as one pixel.
    const int width = pen.width < 1 ? 1 : pen.width;
    QPen result(ToQColor(pen.color), width);
    if (pen.style == PenStyle::Dot) {
        result.setStyle(Qt::DotLine);
        result.setCapStyle(Qt::FlatCap);
        // A dotted line is one pixel wide whatever width the pen asks for.
        result.setWidth(1);
    } else if (width == 1) {
        // A thin segment leaves out its last pixel.
        result.setCapStyle(Qt::FlatCap);
    } else {
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
    }
    return result;
}

QBrush ToQBrush(const Brush& brush) {
    return brush ? QBrush(ToQColor(*brush)) : QBrush(Qt::NoBrush);
}

// The outline box of a shape on [left, right) x [top, bottom).
QRect OutlineBox(const QRect& box) {
    // A one-pixel outline covers one pixel more than its rectangle each way. A 10 x 6 box at the
    // origin becomes 9 x 5, and its outline then fills columns 0 to 9 and rows 0 to 5.
    return QRect(box.left(), box.top(), box.width() - 1, box.height() - 1);
}

void SetShapeTools(QPainter& painter, const Pen& pen, const Brush& brush) {
    painter.setPen(ToQPen(pen));
    painter.setBrush(ToQBrush(brush));
}

} // namespace

// Replaces image_ only once the new picture exists, and starts it all white.
bool CBitmapDC::Allocate(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(0xFFFFFFFFu);
    image_ = std::move(image);
    return true;
}

// Frees first, so a failed Create leaves the object without a picture rather than with the old
// one.
bool CBitmapDC::Create(int width, int height, int /*format*/) {
    Free();
    return Allocate(width, height);
}

// Drops the drawing state along with the picture, so that a clip or raster operation set for the
// old one does not affect the next.
void CBitmapDC::Free() {
    transparent = 0;
    transparentColor = 0xFFFFFF;
    image_ = QImage();
    position_ = QPoint();
    rop_ = RasterOp::CopyPen;
    clip_.reset();
}

// Keeps the top left part and the drawing state, and does nothing if the new picture cannot be
// made. From 100 x 50 to 120 x 40, 40 rows of 400 bytes are copied and columns 100 to 119 stay
// white.
void CBitmapDC::Resize(int width, int height) {
    if (!HasContext() || width == 0 || height == 0 || QSize(width, height) == image_.size())
        return;
    if (width < 0 || height < 0)
        return;
    QImage resized(width, height, QImage::Format_RGB32);
    if (resized.isNull())
        return;
    resized.fill(0xFFFFFFFFu);
    const int rows = std::min(height, image_.height());
    const auto bytes = static_cast<std::size_t>(std::min(width, image_.width())) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(resized.scanLine(y), image_.constScanLine(y), bytes);
    image_ = std::move(resized);
}

// Takes only the pixels of the other object: position, clip, raster operation and transparent
// settings are reset, not copied. Copying an object to itself changes nothing.
bool CBitmapDC::CopyFrom(const CBitmapDC& other) {
    if (&other == this)
        return HasContext();
    if (!other.HasContext())
        return false;
    // isDetached() matters because bits() on shared data would first make a deep copy, the very
    // allocation this branch avoids. Equal row lengths let one memcpy take the whole picture.
    if (image_.size() == other.image_.size() && image_.format() == other.image_.format() &&
        image_.bytesPerLine() == other.image_.bytesPerLine() && image_.isDetached()) {
        // The same size: the picture goes into the bitmap this object has,
        // without a new allocation.
        std::memcpy(image_.bits(), other.image_.constBits(),
                    static_cast<std::size_t>(image_.sizeInBytes()));
        transparent = 0;
        transparentColor = 0xFFFFFF;
        position_ = QPoint();
        rop_ = RasterOp::CopyPen;
        clip_.reset();
        return true;
    }
    // Copied before Free(), so a failed allocation leaves the old picture in place.
    QImage copy = other.image_.copy();
    if (copy.isNull())
        return false;
    Free();
    image_ = std::move(copy);
    return true;
}

// Accepts uncompressed DIBs of 1, 4, 8, 24 or 32 bits. The picture is built on the side, so a
// return of false leaves this object as it was.
bool CBitmapDC::LoadFromDib(const CDibImage& image) {
    if (!image.HasHeader() || !image.HasBits())
        return false;
    const BitmapInfoHeader& h = *image.header;
    const std::size_t rowBytes = h.RowBytes();
    const int width = h.biWidth;
    // This value has no positive counterpart in 32 bits, so negating it below would overflow.
    if (h.biHeight == INT32_MIN)
        return false;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool supported = h.biCompression == BI_RGB && h.biPlanes == 1 &&
                           (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 ||
                            h.biBitCount == 24 || h.biBitCount == 32);
    // The product is taken in 64 bits, as it may not fit in 32. Bits shorter than the header calls
    // for are refused here because the loops below read the rows without further checks.
    if (!supported || rowBytes == 0 || height <= 0 ||
        static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height) >
            image.bits.size())
        return false;
    // A width of 0 or less gives a null QImage and is refused by the next test.
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    const auto color = [&](std::uint32_t index) -> QRgb {
        // An index beyond the palette becomes black instead of reading past its end.
        return index < image.palette.size() ? image.palette[index] : qRgb(0, 0, 0);
    };
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* in = image.bits.data() + static_cast<std::size_t>(row) * rowBytes;
        // A positive height means that the bottom row is stored first: with height 3, stored row 0
        // goes to y = 2. A negative height means top row first.
        const int y = h.biHeight > 0 ? height - 1 - row : row;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (h.biBitCount) {
            case 1:
                // The leftmost pixel is in the highest bit: x = 10 is bit 5 of byte 1. With 4 bits
                // a pixel, likewise, even columns take the high half of a byte.
                out[x] = color((in[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                out[x] = color((in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
                break;
            case 8:
                out[x] = color(in[x]);
                break;
            case 24:
                // DIB pixels are stored blue, green, red; in the 32-bit case below, the fourth
                // byte is ignored.
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            default:
                out[x] = qRgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
                break;
            }
        }
    }
    // Has to come before the assignments below, since Free() resets the transparent settings too.
    Free();
    transparent = image.transparent;
    transparentColor = image.transparentColor;
    image_ = std::move(picture);
    return true;
}

// Writes a 24-bit DIB with the bottom row first, which needs no palette. The target is cleared at
// the start and filled in at the end, so a failure leaves it cleared.
bool CBitmapDC::ToDib(CDibImage& image) const {
    image.Clear();
    if (!HasContext())
        return false;
    BitmapInfoHeader header;
    header.biWidth = image_.width();
    header.biHeight = image_.height();
    header.biBitCount = 24;
    const std::size_t rowBytes = header.RowBytes();
    header.biSizeImage =
        static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(header.biHeight));
    std::vector<std::uint8_t> bits;
    try {
        // The zeros also fill the padding at the end of each row, which the loop does not write: a
        // 24-bit row of 3 pixels has 9 colour bytes and 3 of padding.
        bits.assign(header.biSizeImage, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < header.biHeight; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        std::uint8_t* out =
            bits.data() + static_cast<std::size_t>(header.biHeight - 1 - y) * rowBytes;
        for (int x = 0; x < header.biWidth; ++x) {
            out[3 * x] = static_cast<std::uint8_t>(qBlue(in[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(in[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(in[x]));
        }
    }
    image.header = header;
    image.bits = std::move(bits);
    return true;
}

// Returns the old mode so that a caller can put it back after drawing.
RasterOp CBitmapDC::SetROP2(RasterOp op) {
    const RasterOp previous = rop_;
    rop_ = op;
    return previous;
}

void CBitmapDC::LineTo(int x, int y, const Pen& pen) {
    if (HasContext() && pen.style != PenStyle::Null) {
        DcPainter painter(image_, rop_, clip_);
        painter.setPen(ToQPen(pen));
        painter.drawLine(position_, QPoint(x, y));
    }
    // The position moves even when nothing was drawn, so a Null pen can be used to set the start
    // of the next line.
    position_ = QPoint(x, y);
}

void CBitmapDC::Ellipse(const QRect& box, const Pen& pen, const Brush& brush) {
    if (!HasContext() || box.width() <= 0 || box.height() <= 0)
        return;
    DcPainter painter(image_, rop_, clip_);
    if (box.width() <= 2 && box.height() <= 2) {
        // Too small for an outline: the pixels themselves.
        const ColorRef color = brush ? *brush : pen.color;
        // The brush's colour goes before the pen's. fillRect covers the whole box, whereas
        // OutlineBox would shrink a 1 x 1 box to nothing.
        painter.fillRect(box, ToQColor(color));
        return;
    }
    SetShapeTools(painter, pen, brush);
    painter.drawEllipse(OutlineBox(box));
}

void CBitmapDC::Rectangle(const QRect& box, const Pen& pen, const Brush& brush) {
    if (!HasContext() || box.width() <= 0 || box.height() <= 0)
        return;
    DcPainter painter(image_, rop_, clip_);
    SetShapeTools(painter, pen, brush);
    painter.drawRect(OutlineBox(box));
}

void CBitmapDC::RoundRect(const QRect& box, int cornerWidth, int cornerHeight, const Pen& pen,
                          const Brush& brush) {
    if (!HasContext() || box.width() <= 0 || box.height() <= 0)
        return;
    DcPainter painter(image_, rop_, clip_);
    SetShapeTools(painter, pen, brush);
    // The corner sizes are full widths and heights of the corner's ellipse, but Qt takes radii: a
    // corner width of 10 becomes 5.0.
    painter.drawRoundedRect(OutlineBox(box), cornerWidth / 2.0, cornerHeight / 2.0);
}

void CBitmapDC::FillRect(const QRect& rect, ColorRef color) {
    if (!HasContext())
        return;
    DcPainter painter(image_, rop_, clip_);
    // With no outline to allow for, the rectangle is used as it is. The raster operation applies
    // here as well, so under NotXorPen the colour is combined with the picture.
    painter.fillRect(rect, ToQColor(color));
}

void CBitmapDC::BitBlt(int x, int y, int w, int h, const CBitmapDC& source, int sx, int sy) {
    if (!HasContext() || !source.HasContext() || w <= 0 || h <= 0 || &source == this)
        return;
    // Copies replace the pixels whatever SetROP2 has set; only the clip is respected.
    DcPainter painter(image_, RasterOp::CopyPen, clip_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), source.image_, QRect(sx, sy, w, h));
}

void CBitmapDC::StretchBlt(int x, int y, int w, int h, const CBitmapDC& source, int sx, int sy,
                           int sw, int sh) {
    if (!HasContext() || !source.HasContext() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0 ||
        &source == this)
        return;
    DcPainter painter(image_, RasterOp::CopyPen, clip_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Smooth scaling is not turned on, so pixels are picked, not blended. No new mixed colours
    // appear that an exact comparison like the one in FloodFillSurface would miss.
    painter.drawImage(QRect(x, y, w, h), source.image_, QRect(sx, sy, sw, sh));
}

ColorRef CBitmapDC::GetPixel(int x, int y) const {
    // valid() is also false for every point when there is no picture, so that case gives
    // CLR_INVALID too.
    if (!image_.valid(x, y))
        return CLR_INVALID;
    return FromQRgb(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

// No painter is involved, so the clip is tested by hand, and the raster operation has no effect.
void CBitmapDC::SetPixel(int x, int y, ColorRef color) {
    if (!image_.valid(x, y) || (clip_ && !clip_->contains(QPoint(x, y))))
        return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQRgb(color);
}

// Replaces the connected area of exactly the surface colour around the point, going sideways, up
// and down but not diagonally. Neither the clip nor the raster operation is applied.
void CBitmapDC::FloodFillSurface(int x, int y, ColorRef surface, ColorRef fill) {
    if (!image_.valid(x, y))
        return;
    const QRgb from = ToQRgb(surface);
    const QRgb to = ToQRgb(fill);
    auto pixel = [this](int px, int py) -> QRgb& {
        return reinterpret_cast<QRgb*>(image_.scanLine(py))[px];
    };
    // With equal colours a filled pixel would still look unfilled, and the loop would queue the
    // same spans for ever.
    if (from == to || pixel(x, y) != from)
        return;
    // Scanline fill: each span is filled once, its neighbours above and
    // below queued where they still hold the surface colour.
    std::vector<QPoint> pending{QPoint(x, y)};
    const int width = image_.width();
    const int height = image_.height();
    while (!pending.empty()) {
        const QPoint seed = pending.back();
        pending.pop_back();
        // A span can be queued from the row above and from the row below; the later seed finds it
        // already filled.
        if (pixel(seed.x(), seed.y()) != from)
            continue;
        int left = seed.x();
        while (left > 0 && pixel(left - 1, seed.y()) == from)
            --left;
        int right = seed.x();
        while (right + 1 < width && pixel(right + 1, seed.y()) == from)
            ++right;
        for (int px = left; px <= right; ++px)
            pixel(px, seed.y()) = to;
        for (const int ny : {seed.y() - 1, seed.y() + 1}) {
            if (ny < 0 || ny >= height)
                continue;
            // Queues one seed for each unbroken run, not for each pixel. If a neighbour row under
            // a span of four matches in columns 0, 1 and 3, seeds go to 0 and 3.
            bool inSpan = false;
            for (int px = left; px <= right; ++px) {
                const bool match = pixel(px, ny) == from;
                if (match && !inSpan)
                    pending.emplace_back(px, ny);
                inSpan = match;
            }
        }
    }
}

QSize GetBitmapSize(const CBitmapDC* dc) {
    // A null pointer counts as an empty bitmap.
    return dc ? dc->Size() : QSize(0, 0);
}

} // namespace plandra
