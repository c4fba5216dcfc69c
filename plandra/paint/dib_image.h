#pragma once
// Packed device-independent bitmaps: a BITMAPINFOHEADER with its colour
// table, and the pixel rows bottom-up, each padded to a multiple of 4 bytes.
// The stamp pictures come from the program's bitmap resources in this form,
// and the canvas takes it before it is saved as a JPEG file.

#include "plandra/paint/paint_types.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plandra {

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::size_t kInfoHeaderSize = 40;

struct BitmapInfoHeader {
    std::uint32_t biSize = kInfoHeaderSize;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: bottom-up rows
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    // biClrUsed when set, else 2, 16 or 256 for 1, 4 and 8 bits, else 0.
    std::uint32_t ColorCount() const;
    // Bytes of one pixel row: the bits of a row rounded up to 32-bit units.
    // 0 when the width or bit count makes no sense.
    std::size_t RowBytes() const;
};

// The 40-byte little-endian form of a header, as a resource holds it.
std::optional<BitmapInfoHeader> ReadInfoHeader(const std::uint8_t* bytes, std::size_t size);
void WriteInfoHeader(const BitmapInfoHeader& header, std::uint8_t* bytes);

class CDibImage {
public:
    // The header block's header and colour table (RGBQUAD: blue, green, red,
    // reserved in the low bytes upwards, i.e. 0x00RRGGBB).
    std::optional<BitmapInfoHeader> header;
    std::vector<std::uint32_t> colorTable;
    std::vector<std::uint8_t> bits;
    // Made from the colour table; empty for pictures without one.
    std::vector<QRgb> palette;
    int transparent = 0;
    ColorRef transparentColor = 0;

    // Forgets everything (all five fields).
    void Clear();
    // The same: the image owns its blocks, so there is nothing else to free.
    void Free() { Clear(); }
    bool HasHeader() const { return header.has_value(); }
    bool HasBits() const { return !bits.empty(); }
};

int GetDibWidth(const CDibImage* image);
int GetDibHeight(const CDibImage* image);

// The folder of the program's bitmap resources, "<number>.bmp" each: a
// bitmap resource is the file less its 14-byte file header.
inline constexpr const char* kDefaultBitmapModule = ":/plandra/bitmaps";

// Loads bitmap resource number from module (a folder or resource prefix;
// empty: the program's own). False for a missing or malformed resource,
// with the image cleared.
bool LoadDibResource(int number, CDibImage& image, const QString& module = {});

// Holds one stamp picture.
class CStampImage {
public:
    CStampImage() : image_(std::make_unique<CDibImage>()) {}
    // Drops the image held before and holds the new one.
    void Attach(std::unique_ptr<CDibImage> image) { image_ = std::move(image); }
    // Sets both on the held image when it has bits.
    void SetTransparent(int flag, ColorRef color);
    CDibImage* Image() const { return image_.get(); }

private:
    std::unique_ptr<CDibImage> image_;
};

} // namespace plandra
