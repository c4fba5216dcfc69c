/*
 * Turns BMP file images into pixels, and palette indices into RLE8 BMP file images. ReadBmpLayout
 * does the checking; decode then passes the layout to decodePlain or decodeRle, which rely on
 * those checks and report no errors. Both are templates on the stored type and a colour function,
 * so the same loops give DecodeBmpPixels its colours and DecodeBmp its indices. A layout's bits
 * point into the caller's bytes, which must stay alive until the pixels are decoded. EncodeRle8Bmp
 * puts headers and a colour table before the data EncodeRle8 makes.
 */
#include "simulations/common/bmp.h"

#include <algorithm>
#include <cstdlib>

namespace simulations::common {

namespace {

std::uint16_t u16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> d, std::size_t at) {
    // The top byte becomes unsigned before its shift, since as an int a byte of 0x80 or more would
    // reach the sign bit.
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

// Gives std::nullopt_t, so that functions returning different optionals can all end with it; error
// may be null when the caller wants no reason.
std::nullopt_t fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return std::nullopt;
}

// Writes a picture in the order run-length data gives it (rows from the
// bottom, left to right), each pixel once: what the data skips gets the gap
// value, filled in as the writing passes it and at the end.
template <class T> class RunWriter {
public:
    RunWriter(T* rows, std::size_t stride, int width, int height, T gap)
        : m_rows(rows), m_stride(stride), m_width(width), m_height(height), m_gap(gap) {}

    // count pixels from (x, y), y counted from the bottom, cut at the row's
    // end, nothing outside the picture: put(d, n) writes the first n of them
    // at d.
    template <class Put> void run(std::int64_t x, std::int64_t y, std::int64_t count, Put put) {
        if (x >= m_width || y >= m_height || count <= 0)
            return;
        const std::int64_t n = std::min(count, m_width - x);
        // The position in the data's order: at width 10, x 3 and y 2 give 23, and fillTo first
        // puts the gap value into whatever is unwritten below 23. The decoder only moves forward,
        // so start never lies behind m_done.
        const std::int64_t start = y * m_width + x;
        fillTo(start);
        put(at(y, x), static_cast<int>(n));
        m_done = std::max(m_done, start + n);
    }
    void finish() { fillTo(std::int64_t{m_width} * m_height); }

private:
    T* at(std::int64_t y, std::int64_t x) const {
        return m_rows + static_cast<std::size_t>(m_height - 1 - y) * m_stride +
               static_cast<std::size_t>(x);
    }
    // Works a row piece at a time, because successive rows go upwards in memory and the stride may
    // exceed the width. At width 10, going from 7 to 23 fills 3, 10 and 3 pixels.
    void fillTo(std::int64_t end) {
        while (m_done < end) {
            const std::int64_t y = m_done / m_width;
            const std::int64_t x = m_done % m_width;
            const std::int64_t n = std::min<std::int64_t>(m_width - x, end - m_done);
            std::fill_n(at(y, x), n, m_gap);
            m_done += n;
        }
    }

    T* m_rows;
    std::size_t m_stride;
    std::int64_t m_width;
    std::int64_t m_height;
    T m_gap;
    std::int64_t m_done = 0; // pixels written, in the data's order
};

// Reads byte pairs. A first byte above 0 is a count for the second; after a 0, the second byte is
// a command: 0 ends the row, 1 ends the picture, 2 skips by the two offset bytes that follow, and
// 3 or more announces that many literal pixels. Data that stops short just leaves the loop, and
// finish fills the remainder.
template <class T, class Colour>
void decodeRle(const BmpLayout& l, T* rows, std::size_t stride, Colour colour) {
    const std::span<const std::uint8_t> d = l.bits;
    const bool four = l.compression == BMP_RLE4;
    RunWriter<T> out(rows, stride, l.width, l.height, colour(0));
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::size_t pos = 0;
    while (pos + 1 < d.size() && y < l.height) {
        const std::uint8_t a = d[pos];
        const std::uint8_t b = d[pos + 1];
        pos += 2;
        if (a > 0) {
            // An RLE4 byte holds two colours that alternate, high half first: 05 12 gives 1 2 1 2
            // 1. For RLE8 both are the same, which takes the plain fill.
            const T first = colour(four ? b >> 4 : b);
            const T second = colour(four ? b & 0x0F : b);
            out.run(x, y, a, [&](T* d, int n) {
                if (first == second) {
                    std::fill_n(d, n, first);
                    return;
                }
                for (int k = 0; k < n; ++k)
                    d[k] = (k & 1) ? second : first;
            });
            // Moves by the full count even when the run was cut at the row's end, so surplus
            // pixels are dropped and do not wrap into the next row.
            x += a;
        } else if (b == 0) {
            x = 0;
            ++y;
        } else if (b == 1) {
            break;
        } else if (b == 2) {
            if (pos + 1 >= d.size())
                break;
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
        } else {
            const std::size_t bytes = four ? (b + 1u) / 2u : b;
            if (pos + bytes > d.size())
                break;
            const std::uint8_t* src = d.data() + pos;
            out.run(x, y, b, [&](T* d, int n) {
                for (int k = 0; k < n; ++k)
                    d[k] =
                        colour(four ? ((k & 1) ? (src[k / 2] & 0x0F) : (src[k / 2] >> 4)) : src[k]);
            });
            x += b;
            // Literals are padded to an even length: 5 pixels of RLE4 take 3 bytes and advance pos
            // by 4. If the pad byte is missing at the end of the data, the loop condition stops
            // the reading.
            pos += bytes + (bytes & 1u);
        }
    }
    out.finish();
}

std::size_t plainStride(const BmpLayout& l) {
    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, which round up to 12
    // bytes.
    return ((static_cast<std::size_t>(l.width) * l.bitCount + 31) / 32) * 4;
}

// Rows of 1, 4 or 8 bits (colour(index) gives what is stored) or of 24 or 32
// bits, bottom row first unless top-down.
template <class T, class Colour>
void decodePlain(const BmpLayout& l, T* rows, std::size_t stride, Colour colour) {
    const std::size_t srcStride = plainStride(l);
    // One loop a bit depth: pixel(src, x) is the x-th pixel of a row.
    const auto rowsOf = [&](auto pixel) {
        for (int row = 0; row < l.height; ++row) {
            const std::uint8_t* src = l.bits.data() + srcStride * row;
            T* dst = rows + static_cast<std::size_t>(l.topDown ? row : l.height - 1 - row) * stride;
            for (int x = 0; x < l.width; ++x)
                dst[x] = pixel(src, x);
        }
    };
    switch (l.bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x 10 is read from byte 1, shifted right by 5.
        rowsOf([&](const std::uint8_t* s, int x) { return colour((s[x / 8] >> (7 - x % 8)) & 1); });
        break;
    case 4:
        rowsOf([&](const std::uint8_t* s, int x) {
            return colour((x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4));
        });
        break;
    case 8:
        rowsOf([&](const std::uint8_t* s, int x) { return colour(s[x]); });
        break;
    default:
        rowsOf([&](const std::uint8_t* s, int x) {
            const std::uint8_t* p = s + x * (l.bitCount / 8);
            return static_cast<T>(0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0]);
        });
    }
}

template <class T, class Colour>
void decode(const BmpLayout& l, T* rows, std::size_t stride, Colour colour) {
    if (l.compression == BMP_RGB)
        decodePlain(l, rows, stride, colour);
    else
        decodeRle(l, rows, stride, colour);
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
        // Only the low 16 bits count, so a field of 0x10000 reads as 0 and the bit count decides.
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

std::optional<BmpLayout> ReadBmpLayout(std::span<const std::uint8_t> d, std::string* error) {
    if (d.size() < 18 || d[0] != 'B' || d[1] != 'M')
        return fail(error, "not a BMP file image");
    const std::uint32_t headerSize = u32(d, 14);
    BmpLayout l;
    std::size_t tableAt = 0;
    std::size_t entrySize = 4;
    // Held in 64 bits so that taking the absolute value of -2147483648 does not overflow; narrowed
    // to int, that value is negative again and the size check refuses it.
    std::int64_t height = 0;
    if (headerSize >= 40 && headerSize <= 124) {
        if (d.size() < 14 + static_cast<std::size_t>(headerSize))
            return fail(error, "header cut short");
        l.width = static_cast<std::int32_t>(u32(d, 18));
        height = static_cast<std::int32_t>(u32(d, 22));
        l.bitCount = u16(d, 28);
        l.compression = u32(d, 30);
        tableAt = 14 + headerSize;
    } else if (headerSize == 12) {
        if (d.size() < 26)
            return fail(error, "header cut short");
        l.width = u16(d, 18);
        height = u16(d, 20);
        l.bitCount = u16(d, 24);
        tableAt = 26;
        entrySize = 3;
    } else {
        return fail(error, "unknown bitmap header");
    }
    l.topDown = height < 0;
    l.height = static_cast<int>(std::llabs(height));
    if (l.width <= 0 || l.height <= 0 ||
        static_cast<std::int64_t>(l.width) * l.height > kMaxBmpPixels)
        return fail(error, "bad picture size");
    const bool known = l.bitCount == 1 || l.bitCount == 4 || l.bitCount == 8 || l.bitCount == 24 ||
                       l.bitCount == 32;
    // Run-length data must match its bit depth and be bottom-up, as RunWriter counts rows from the
    // bottom. This also keeps 24 and 32 bits uncompressed, which DecodeBmpPixels relies on.
    if (!known || (l.compression == BMP_RLE8 && l.bitCount != 8) ||
        (l.compression == BMP_RLE4 && l.bitCount != 4) || l.compression > BMP_RLE4 ||
        (l.topDown && l.compression != BMP_RGB))
        return fail(error, "unsupported encoding");

    // Asked for at every depth, since a 24-bit image may name colours too: with 16 of them, 64
    // bytes of table have to be stepped over to reach the pixels.
    const std::size_t entries = static_cast<std::size_t>(BmpPaletteSize(d.subspan(14)));
    const std::size_t tableEnd = tableAt + entries * entrySize;
    if (tableEnd > d.size())
        return fail(error, "colour table cut short");
    l.palette.reserve(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = tableAt + i * entrySize;
        l.palette.push_back(0xFF000000u | (d[at + 2] << 16) | (d[at + 1] << 8) | d[at]);
    }
    l.bits = d.subspan(tableEnd);
    // Counts the whole rows present, padding included. Run-length data is not measured, since its
    // decoder accepts data that ends early.
    if (l.compression == BMP_RGB &&
        l.bits.size() / plainStride(l) < static_cast<std::size_t>(l.height))
        return fail(error, "pixel data cut short");
    return l;
}

void DecodeBmpPixels(const BmpLayout& l, std::uint32_t* rows, std::size_t stride) {
    if (l.bitCount > 8) {
        decodePlain(l, rows, stride, [](int) { return 0u; });
        return;
    }
    // Filled up to 256 entries, so that a byte index needs no range check in the decode loops.
    std::uint32_t colours[256];
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = i < l.palette.size() ? l.palette[i] : 0xFF000000u;
    decode(l, rows, stride, [&](int index) { return colours[index]; });
}

std::optional<BmpPicture> DecodeBmp(std::span<const std::uint8_t> d, std::string* error) {
    std::optional<BmpLayout> l = ReadBmpLayout(d, error);
    if (!l)
        return std::nullopt;
    BmpPicture pic;
    pic.width = l->width;
    pic.height = l->height;
    pic.bitCount = l->bitCount;
    pic.compression = l->compression;
    const std::size_t count = static_cast<std::size_t>(l->width) * l->height;
    pic.pixels.resize(count);
    if (l->bitCount > 8) {
        DecodeBmpPixels(*l, pic.pixels.data(), l->width);
    } else {
        pic.indices.resize(count);
        decode(*l, pic.indices.data(), l->width,
               [](int index) { return static_cast<std::uint8_t>(index); });
        // Colours are looked up from the decoded indices, so the data is decoded only once; the
        // palette is moved out after this loop has read it.
        for (std::size_t i = 0; i < count; ++i)
            pic.pixels[i] =
                pic.indices[i] < l->palette.size() ? l->palette[pic.indices[i]] : 0xFF000000u;
    }
    pic.palette = std::move(l->palette);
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
            // A run of two stays inside the literal, as breaking off for it saves nothing. The row
            // 7 7 7 1 2 3 3 4 becomes the pair 3 7, then 0 5 1 2 3 3 4 and a pad byte 0.
            while (j < width && j - i < 255 && runAt(j) < 3)
                ++j;
            const int len = j - i;
            // After a 0 byte, the values 0, 1 and 2 are commands, so a literal needs at least 3
            // pixels; shorter stretches go out as runs of one. len is at least 1 here, because the
            // run at i was a single pixel, so the loop always advances.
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
        // The last row written closes with end of bitmap in place of end of row.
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
    // Named outright, so BmpPaletteSize takes the count from this field.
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
