#include "simulations/common/bmp.h"

#include <cstdlib>

namespace simulations::common {

namespace {

std::uint16_t u16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::optional<BmpPicture> fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return std::nullopt;
}

// Writes decoded indices; the run-length data counts rows from the bottom.
struct IndexCanvas {
    BmpPicture& pic;
    std::int64_t x = 0;
    std::int64_t y = 0;
    void put(std::int64_t px, std::uint8_t v) {
        if (px >= 0 && px < pic.width && y < pic.height)
            pic.indices[static_cast<std::size_t>((pic.height - 1 - y) * pic.width + px)] = v;
    }
};

void decodeRle(std::span<const std::uint8_t> d, BmpPicture& pic, bool four) {
    IndexCanvas c{pic};
    std::size_t pos = 0;
    while (pos + 1 < d.size() && c.y < pic.height) {
        const std::uint8_t a = d[pos];
        const std::uint8_t b = d[pos + 1];
        pos += 2;
        if (a > 0) {
            for (int k = 0; k < a; ++k) {
                const std::uint8_t v = four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b;
                c.put(c.x + k, v);
            }
            c.x += a;
        } else if (b == 0) {
            c.x = 0;
            ++c.y;
        } else if (b == 1) {
            return;
        } else if (b == 2) {
            if (pos + 1 >= d.size())
                return;
            c.x += d[pos];
            c.y += d[pos + 1];
            pos += 2;
        } else {
            const std::size_t bytes = four ? (b + 1u) / 2u : b;
            if (pos + bytes > d.size())
                return;
            for (int k = 0; k < b; ++k) {
                const std::uint8_t v =
                    four ? ((k & 1) ? (d[pos + k / 2] & 0x0F) : (d[pos + k / 2] >> 4)) : d[pos + k];
                c.put(c.x + k, v);
            }
            c.x += b;
            pos += bytes + (bytes & 1u);
        }
    }
}

bool decodePlain(std::span<const std::uint8_t> d, BmpPicture& pic, bool topDown) {
    const std::size_t stride = ((static_cast<std::size_t>(pic.width) * pic.bitCount + 31) / 32) * 4;
    if (d.size() / stride < static_cast<std::size_t>(pic.height))
        return false;
    const bool indexed = pic.bitCount <= 8;
    if (!indexed)
        pic.pixels.assign(static_cast<std::size_t>(pic.width) * pic.height, 0xFF000000u);
    for (int row = 0; row < pic.height; ++row) {
        const int y = topDown ? row : pic.height - 1 - row;
        const std::uint8_t* src = d.data() + stride * row;
        for (int x = 0; x < pic.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * pic.width + x;
            switch (pic.bitCount) {
            case 1:
                pic.indices[at] = (src[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                pic.indices[at] = (x & 1) ? (src[x / 2] & 0x0F) : (src[x / 2] >> 4);
                break;
            case 8:
                pic.indices[at] = src[x];
                break;
            default: {
                const std::uint8_t* p = src + x * (pic.bitCount / 8);
                pic.pixels[at] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
            }
            }
        }
    }
    return true;
}

} // namespace

int BmpPaletteSize(std::span<const std::uint8_t> header) {
    if (header.size() < 4)
        return 0;
    const std::uint32_t size = u32(header, 0);
    int bitCount = 0;
    if (size >= 40) {
        if (header.size() < 40)
            return 0;
        const std::uint32_t used = u32(header, 32) & 0xFFFF;
        if (used != 0)
            return static_cast<int>(used);
        bitCount = u16(header, 14);
    } else {
        if (header.size() < 12)
            return 0;
        bitCount = u16(header, 10);
    }
    switch (bitCount) {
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

std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> d, std::string* error) {
    if (d.size() < 18 || d[0] != 'B' || d[1] != 'M')
        return fail(error, "not a BMP file image");
    const std::uint32_t headerSize = u32(d, 14);
    BmpPicture pic;
    std::size_t tableAt = 0;
    std::size_t entrySize = 4;
    std::int64_t height = 0;
    if (headerSize >= 40 && headerSize <= 124) {
        if (d.size() < 14 + static_cast<std::size_t>(headerSize))
            return fail(error, "header cut short");
        pic.width = static_cast<std::int32_t>(u32(d, 18));
        height = static_cast<std::int32_t>(u32(d, 22));
        pic.bitCount = u16(d, 28);
        pic.compression = u32(d, 30);
        tableAt = 14 + headerSize;
    } else if (headerSize == 12) {
        if (d.size() < 26)
            return fail(error, "header cut short");
        pic.width = u16(d, 18);
        height = u16(d, 20);
        pic.bitCount = u16(d, 24);
        tableAt = 26;
        entrySize = 3;
    } else {
        return fail(error, "unknown bitmap header");
    }
    const bool topDown = height < 0;
    pic.height = static_cast<int>(std::llabs(height));
    if (pic.width <= 0 || pic.height <= 0 ||
        static_cast<std::int64_t>(pic.width) * pic.height > kMaxBmpPixels)
        return fail(error, "bad picture size");
    const bool known = pic.bitCount == 1 || pic.bitCount == 4 || pic.bitCount == 8 ||
                       pic.bitCount == 24 || pic.bitCount == 32;
    if (!known || (pic.compression == BMP_RLE8 && pic.bitCount != 8) ||
        (pic.compression == BMP_RLE4 && pic.bitCount != 4) || pic.compression > BMP_RLE4 ||
        (topDown && pic.compression != BMP_RGB))
        return fail(error, "unsupported encoding");

    const std::size_t entries = static_cast<std::size_t>(BmpPaletteSize(d.subspan(14)));
    const std::size_t tableEnd = tableAt + entries * entrySize;
    if (tableEnd > d.size())
        return fail(error, "colour table cut short");
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = tableAt + i * entrySize;
        pic.palette.push_back(0xFF000000u | (d[at + 2] << 16) | (d[at + 1] << 8) | d[at]);
    }

    const std::span<const std::uint8_t> bits = d.subspan(tableEnd);
    if (pic.bitCount <= 8)
        pic.indices.assign(static_cast<std::size_t>(pic.width) * pic.height, 0);
    if (pic.compression == BMP_RGB) {
        if (!decodePlain(bits, pic, topDown))
            return fail(error, "pixel data cut short");
    } else {
        decodeRle(bits, pic, pic.compression == BMP_RLE4);
    }
    if (pic.bitCount <= 8) {
        pic.pixels.resize(pic.indices.size());
        for (std::size_t i = 0; i < pic.indices.size(); ++i)
            pic.pixels[i] =
                pic.indices[i] < pic.palette.size() ? pic.palette[pic.indices[i]] : 0xFF000000u;
    }
    return pic;
}

std::vector<std::uint8_t> EncodeRle8(int width, int height, std::span<const std::uint8_t> indices) {
    std::vector<std::uint8_t> out;
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* row = indices.data() + static_cast<std::size_t>(y) * width;
        const auto runAt = [&](int i) {
            int run = 1;
            while (i + run < width && run < 255 && row[i + run] == row[i])
                ++run;
            return run;
        };
        int i = 0;
        while (i < width) {
            const int run = runAt(i);
            if (run >= 2) {
                out.push_back(static_cast<std::uint8_t>(run));
                out.push_back(row[i]);
                i += run;
                continue;
            }
            // Distinct pixels up to the next run of three or more.
            int j = i;
            while (j < width && j - i < 255 && runAt(j) < 3)
                ++j;
            const int len = j - i;
            if (len < 3) {
                for (int k = i; k < j; ++k) {
                    out.push_back(1);
                    out.push_back(row[k]);
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<std::uint8_t>(len));
                out.insert(out.end(), row + i, row + j);
                if (len & 1)
                    out.push_back(0);
            }
            i = j;
        }
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);
    }
    if (height == 0) {
        out.push_back(0);
        out.push_back(1);
    }
    return out;
}

std::vector<std::uint8_t> EncodeRle8Bmp(int width, int height,
                                        std::span<const std::uint8_t> indices,
                                        std::span<const std::uint32_t> palette) {
    const std::vector<std::uint8_t> bits = EncodeRle8(width, height, indices);
    constexpr std::uint32_t kBitsAt = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.reserve(kBitsAt + bits.size());
    out.push_back('B');
    out.push_back('M');
    put32(out, kBitsAt + static_cast<std::uint32_t>(bits.size()));
    put32(out, 0);
    put32(out, kBitsAt);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, 8);
    put32(out, BMP_RLE8);
    put32(out, static_cast<std::uint32_t>(bits.size()));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
        out.push_back(static_cast<std::uint8_t>(c >> 16));
        out.push_back(0);
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

} // namespace simulations::common
