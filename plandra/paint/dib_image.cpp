/*
 * Turns the bytes of a .bmp resource into a CDibImage and converts the 40-byte info header both
 * ways. LoadDibResource strips the file header, has ReadInfoHeader decode the next block, sizes
 * the colour table through ColorCount and takes what remains as pixel rows. Numbers are read and
 * written byte by byte, lowest first, so neither the host's byte order nor struct padding matters.
 */
#include "plandra/paint/dib_image.h"

#include <QFile>

#include <cstring>

namespace plandra {
namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a p[3] of 128 or more would reach the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
void WriteU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void WriteU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::size_t kFileHeaderSize = 14;

} // namespace

std::uint32_t BitmapInfoHeader::ColorCount() const {
    // Taken as stored, with no limit from the bit depth, so a caller must check it against the
    // data at hand, as LoadDibResource does.
    if (biClrUsed != 0)
        return biClrUsed;
    switch (biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::size_t BitmapInfoHeader::RowBytes() const {
    if (biWidth <= 0 || biBitCount == 0 || biBitCount > 32)
        return 0;
    // Held in 64 bits, since a width near 2^31 times 32 does not fit in 32. Three 24-bit pixels
    // are 72 bits: (72 + 31) >> 3 is 12, already a multiple of 4, for 9 bytes of colour.
    const std::uint64_t rowBits = static_cast<std::uint64_t>(biWidth) * biBitCount;
    return static_cast<std::size_t>(((rowBits + 31) >> 3) & ~std::uint64_t{3});
}

std::optional<BitmapInfoHeader> ReadInfoHeader(const std::uint8_t* bytes, std::size_t size) {
    if (size < kInfoHeaderSize)
        return std::nullopt;
    BitmapInfoHeader h;
    h.biSize = ReadU32(bytes);
    h.biWidth = static_cast<std::int32_t>(ReadU32(bytes + 4));
    h.biHeight = static_cast<std::int32_t>(ReadU32(bytes + 8));
    h.biPlanes = ReadU16(bytes + 12);
    h.biBitCount = ReadU16(bytes + 14);
    h.biCompression = ReadU32(bytes + 16);
    h.biSizeImage = ReadU32(bytes + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(ReadU32(bytes + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(ReadU32(bytes + 28));
    h.biClrUsed = ReadU32(bytes + 32);
    h.biClrImportant = ReadU32(bytes + 36);
    return h;
}

// The caller provides room for kInfoHeaderSize bytes; the offsets have to match those in
// ReadInfoHeader.
void WriteInfoHeader(const BitmapInfoHeader& h, std::uint8_t* bytes) {
    WriteU32(bytes, h.biSize);
    WriteU32(bytes + 4, static_cast<std::uint32_t>(h.biWidth));
    WriteU32(bytes + 8, static_cast<std::uint32_t>(h.biHeight));
    WriteU16(bytes + 12, h.biPlanes);
    WriteU16(bytes + 14, h.biBitCount);
    WriteU32(bytes + 16, h.biCompression);
    WriteU32(bytes + 20, h.biSizeImage);
    WriteU32(bytes + 24, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    WriteU32(bytes + 28, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    WriteU32(bytes + 32, h.biClrUsed);
    WriteU32(bytes + 36, h.biClrImportant);
}

// The transparency pair goes too, and LoadDibResource starts with this call, so SetTransparent has
// to follow a load, not precede it.
void CDibImage::Clear() {
    header.reset();
    colorTable.clear();
    bits.clear();
    palette.clear();
    transparent = 0;
    transparentColor = 0;
}

int GetDibWidth(const CDibImage* image) {
    return image && image->header ? image->header->biWidth : 0;
}

int GetDibHeight(const CDibImage* image) {
    return image && image->header ? image->header->biHeight : 0;
}

bool LoadDibResource(int number, CDibImage& image, const QString& module) {
    image.Clear();
    const QString folder = module.isEmpty() ? QString::fromLatin1(kDefaultBitmapModule) : module;
    QFile file(folder + QLatin1Char('/') + QString::number(number) + QLatin1String(".bmp"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (static_cast<std::size_t>(content.size()) < kFileHeaderSize + kInfoHeaderSize ||
        !content.startsWith("BM"))
        return false;
    const auto* resource =
        reinterpret_cast<const std::uint8_t*>(content.constData()) + kFileHeaderSize;
    const std::size_t size = static_cast<std::size_t>(content.size()) - kFileHeaderSize;
    const auto header = ReadInfoHeader(resource, size);
    // Only the plain 40-byte header: a larger one would put the colour
    // table elsewhere.
    if (!header || header->biSize != kInfoHeaderSize)
        return false;
    const std::uint64_t count = header->ColorCount();
    const std::uint64_t headerBlock = kInfoHeaderSize + 4 * count;
    // Tested before the table is reserved or read. An 8-bit picture with biClrUsed 0 needs 40 + 4
    // * 256 = 1064 bytes here.
    if (headerBlock > size)
        return false;
    image.header = header;
    image.colorTable.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* quad = resource + kInfoHeaderSize + 4 * i;
        image.colorTable.push_back(ReadU32(quad));
        // The bytes 10 20 30 00 (hex) give the table entry 0x00302010 and the opaque palette entry
        // 0xFF302010.
        image.palette.push_back(qRgb(quad[2], quad[1], quad[0]));
    }
    // The rows are expected right behind the colour table; they are copied because content ends
    // with this function.
    image.bits.assign(resource + headerBlock, resource + size);
    return true;
}

void CStampImage::SetTransparent(int flag, ColorRef color) {
    if (image_ && image_->HasBits()) {
        image_->transparent = flag;
        image_->transparentColor = color;
    }
}

} // namespace plandra
