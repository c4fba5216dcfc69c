#pragma once
// The pixel picture of a picture frame: its size and a bitmap of the canvas
// pool that holds its pixels, 24 bits each (blue, green, red), rows of 3840
// bytes whatever the picture's width. The operations the freehand tools
// are made of: stamping a brush mask, filling a region, resampling to a new
// size, reading a pixel; and the record "e_pictur", in which the pixels
// travel as PNG data. A record read is decoded when its pixels are first
// used, and written again as it was read while its pixels are unchanged:
// opening, storing and saving pages that nobody looks at decode and encode
// none of their pictures.

#include "folvane/document/geometry/geometry.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folvane {

class CanvasBitmapPool;
class XFILE;

// A brush: 24 rows of 24 weights (0 untouched, 1 to 127 strength), stamped
// with its cell (12, 12) on the target point.
using BrushMask = std::array<std::array<uint8_t, 24>, 24>;

struct PRIM_PICTURE {
    static constexpr std::string_view kTag = "e_pictur";
    static constexpr int32_t kMaxWidth = 1280;
    static constexpr int32_t kMaxHeight = 1024;
    static constexpr int32_t kStride = kMaxWidth * 3;

    int32_t width = 8;
    int32_t height = 8;
    QImage* bitmap = nullptr; // owned by the pool; use the pixels after Decode()
    uint8_t* pixels = nullptr;
    // The PNG data last read or written, the print of the pixels it holds,
    // and whether they are still to be decoded; until then the size is the
    // one its header claims, and the record's (held) is kept for data that
    // does not decode. A record is written with that data while the pixels
    // keep their print, so unchanged pixels are encoded once.
    mutable QByteArray readPng;
    mutable std::size_t readPngPrint = 0;
    bool decodePending = false;
    int32_t recordWidth = 8;
    int32_t recordHeight = 8;

    // Takes a bitmap from the pool, once (none when the pool is used up).
    void TakeBitmap(CanvasBitmapPool* pool);
    // The pixels (and the size) of the data read, decoded if they are not
    // yet; a picture whose data does not decode stays white. Every
    // operation here does it first; code that reads the pixels itself calls
    // it.
    void Decode() const;

    // Starts decoding the data read on a thread beside, for a picture about
    // to be shown; Decode() then takes the pixels decoded from the same
    // bytes instead of decoding them itself.
    void DecodeAhead() const;

    // The picture becomes w x h white pixels (sizes are held to 1 to 1280
    // by 1 to 1024).
    void FillWhite(int32_t w, int32_t h);
    // The size and the pixels of source.
    static void Copy(PRIM_PICTURE& target, const PRIM_PICTURE& source);
    // Size and pixels of an image; a larger one is cut to 1280 x 1024.
    void LoadFromImage(const QImage& image);
    // rect's width x height pixels of 24-bit data (blue, green, red, rows
    // without gaps, top first); rect is centre x, centre y, width, height.
    void LoadFromPixels(const uint8_t* source, const IntRect& rect);
    // The colour reference (red in the low byte) of the pixel nearest to
    // point; 0 outside the picture.
    uint32_t GetPixel(FloatPoint point) const;
    void StampMask(uint32_t colour, FloatPoint point, const BrushMask& mask);
    // Gives the 4-connected region of the point's exact colour the colour.
    void FloodFill(FloatPoint point, uint32_t colour);
    // Resamples the picture to size's width and height (held to the pool's
    // size) through scratch, unless it has that size already.
    void Resample(PRIM_PICTURE& scratch, const IntRect& size);
    // The picture's pixels without a copy, decoded first: valid while the
    // picture stays as it is; null without a bitmap.
    QImage View() const;
    // A copy of the picture's pixels (none without a bitmap).
    QImage ToImage() const;

    bool Write(XFILE& stream) const;
    bool Read(XFILE& stream);

private:
    // A hash of the size and the pixels in use.
    std::size_t Print() const;
};

// Waits for the decodes started ahead and drops their pixels unused.
void DropPicturesDecodedAhead();

} // namespace folvane
