#pragma once
// BMP file images as the simulations keep them in their resources: the
// 40-byte (or longer) info header and the 12-byte core header, colour tables
// of 2, 16 or 256 entries (or the count the header names), uncompressed
// 1, 4, 8, 24 and 32 bits per pixel, and the run-length encodings RLE8 and
// RLE4. Pixel data lies directly behind the colour table; the offset field
// of the file header is not used, as the programs' loader does not use it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace simulations::common {

enum BmpCompression : std::uint32_t { BMP_RGB = 0, BMP_RLE8 = 1, BMP_RLE4 = 2 };

struct BmpPicture {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::uint32_t compression = BMP_RGB;
    // The colour table as 0xFFRRGGBB; empty for a table of no entries.
    std::vector<std::uint32_t> palette;
    // Top row first. Indices into the palette for 8 bits or fewer (pixels the
    // run-length data skips keep index 0); empty otherwise.
    std::vector<std::uint8_t> indices;
    // Top row first, 0xFFRRGGBB (an index past the table gives black).
    std::vector<std::uint32_t> pixels;
};

// The number of colour-table entries the bitmap header names (the bytes from
// file offset 14 on): with a header of 40 bytes or more, the low 16 bits of
// the colours-used field when not 0; else 2, 16 or 256 for 1, 4 or 8 bits
// per pixel and 0 for any other count. 0 for a header too short to read.
int BmpPaletteSize(std::span<const std::uint8_t> header);

// Pictures larger than this many pixels are refused.
inline constexpr std::int64_t kMaxBmpPixels = std::int64_t{1} << 26;

// What the headers of a BMP file image say, read without touching its pixels:
// everything that decides whether the pixels decode.
struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::uint32_t compression = BMP_RGB;
    bool topDown = false;
    // The colour table as 0xFFRRGGBB; empty for a table of no entries.
    std::vector<std::uint32_t> palette;
    // The pixel data: the rest of the image behind the colour table, inside
    // the bytes the layout was read from.
    std::span<const std::uint8_t> bits;
};

// The layout of a BMP file image; nullopt (with a reason in error) for data
// that is no BMP, is cut short where the header, table or uncompressed rows
// should be, or names sizes or encodings this reader does not take. The
// pixels of a layout read here always decode.
std::optional<BmpLayout> ReadBmpLayout(std::span<const std::uint8_t> data,
                                       std::string* error = nullptr);

// Decodes a layout's pixels as 0xFFRRGGBB (an index past the table gives
// black) into rows of stride pixels, top row first, writing each of the
// width by height pixels once. Pixels the run-length data skips, or leaves
// when it ends early, get the colour of index 0.
void DecodeBmpPixels(const BmpLayout& layout, std::uint32_t* rows, std::size_t stride);

// Decodes a whole BMP file image as ReadBmpLayout reads it, into the
// palette, indices and pixels of BmpPicture.
std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> data,
                                    std::string* error = nullptr);

// An 8-bit RLE8 BMP file image of a picture given as palette indices, top row
// first, with a colour table of 256 entries (0xFFRRGGBB, fewer are padded with
// black): 40-byte header, bits at offset 1078, bottom row first.
std::vector<std::uint8_t> EncodeRle8Bmp(int width, int height,
                                        std::span<const std::uint8_t> indices,
                                        std::span<const std::uint32_t> palette);

// The RLE8 pixel data alone (bottom row first), ending with end of bitmap.
std::vector<std::uint8_t> EncodeRle8(int width, int height, std::span<const std::uint8_t> indices);

} // namespace simulations::common
