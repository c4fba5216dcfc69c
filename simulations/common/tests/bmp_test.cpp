/*
 * Feeds hand-built BMP files to the decoder and sends the encoder's output back through it.
 * infoBmp sets header fields, colour table and pixel bytes independently, so a test can make one
 * disagree with the others. Expected indices are listed top row first, while stored rows run
 * bottom first unless the height is negative. Table entry i is the grey i, so a decoded colour
 * also shows its index, except where a test changes the table.
 */
#include "simulations/common/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace simulations::common {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as BMP stores its numbers: 0x1234 becomes 34 12. Bits above the low 16 are
// dropped.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A BMP with a 40-byte header; the colour table holds `entries` grey levels.
Bytes infoBmp(int width, int height, int bitCount, std::uint32_t compression, std::uint32_t clrUsed,
              int entries, const Bytes& bits) {
    // The magic and three 32-bit fields make 14 bytes, so the info header starts at 14, the table
    // at 54 and the pixels at 54 + 4 * entries. Tests that patch single bytes rely on these
    // offsets.
    Bytes b{'B', 'M'};
    put32(b, 0);
    put32(b, 0);
    put32(b, 0); // the bits' offset, which the reader does not use
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE.
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bitCount));
    put32(b, compression);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Written apart from `entries`, so a file can promise more colours than it holds.
    put32(b, clrUsed);
    put32(b, 0);
    for (int i = 0; i < entries; ++i) {
        b.insert(b.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                           static_cast<std::uint8_t>(i), 0});
    }
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

TEST(Bmp, Rle8EscapesDecodeAsThePublishedRulesSay) {
    // 5 by 3, bottom row first.
    const Bytes rle = {
        3, 7,             // bottom row: 7 7 7
        0, 3, 1, 2, 3, 0, // absolute run of three, padded to a word: 1 2 3 (clipped after x 4)
        0, 0,             // end of line
        0, 2, 1, 1,       // delta: right 1, up 1 (row 2 from the bottom)
        2, 9,             // 9 9 at x 1
        0, 1,             // end of bitmap
        5, 5,             // never read
    };
    const auto pic = DecodeBmp(infoBmp(5, 3, 8, BMP_RLE8, 0, 256, rle));
    ASSERT_TRUE(pic);
    const std::vector<std::uint8_t> expected = {
        0, 9, 9, 0, 0, // top row
        0, 0, 0, 0, 0, // skipped row keeps index 0
        7, 7, 7, 1, 2,
    };
    EXPECT_EQ(pic->indices, expected);
    // Top row, x 1: index 9, made opaque although the table's fourth byte is 0.
    EXPECT_EQ(pic->pixels[1], 0xFF090909u);
    EXPECT_EQ(pic->palette.size(), 256u);
}

TEST(Bmp, Rle4PacksTwoPixelsPerByte) {
    // The run of five repeats the two nibbles as 1 2 1 2 1. The absolute run takes 3 4 5 and
    // ignores the last nibble; its two bytes already fill a word, so no padding follows. 5 + 3
    // pixels fill the row of 8.
    const Bytes rle = {5, 0x12, 0, 3, 0x34, 0x50, 0, 1};
    const auto pic = DecodeBmp(infoBmp(8, 1, 4, BMP_RLE4, 0, 16, rle));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->indices, (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 3, 4, 5}));
}

TEST(Bmp, PaletteSizeAndWhereThePixelsStart) {
    struct Case {
        const char* name;
        int bitCount;
        std::uint32_t clrUsed;
        int entries;
    };
    const Case cases[] = {
        {"8 bits, colours used 0", 8, 0, 256},
        {"8 bits, colours used 16", 8, 16, 16},
        {"8 bits, colours used 200", 8, 200, 200},
        {"only the low 16 bits count", 8, 0x10000 | 4, 4},
        {"4 bits", 4, 0, 16},
        {"1 bit", 1, 0, 2},
        {"24 bits", 24, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More than enough for each case: the largest, 24 bits, needs two rows of 8 bytes.
        const Bytes bits(64, static_cast<std::uint8_t>(c.bitCount == 24 ? 0x40 : 0x01));
        const Bytes file = infoBmp(2, 2, c.bitCount, BMP_RGB, c.clrUsed, c.entries, bits);
        // BmpPaletteSize starts at the info header, so the 14 bytes of the file header are
        // skipped.
        EXPECT_EQ(BmpPaletteSize(std::span(file).subspan(14)), c.entries);
        const auto pic = DecodeBmp(file);
        ASSERT_TRUE(pic);
        EXPECT_EQ(static_cast<int>(pic->palette.size()), c.entries);
        // The pixels are read right behind the table: 14 + 40 + 4 * entries.
        if (c.bitCount == 8) {
            EXPECT_EQ(pic->pixels[0], 0xFF010101u);
        }
        if (c.bitCount == 24) {
            EXPECT_EQ(pic->pixels[0], 0xFF404040u);
        }
    }
}

TEST(Bmp, CoreHeaderAndUncompressedRows) {
    // 12-byte core header, 3-byte colour entries, 16-bit sizes; 4-bit rows
    // padded to 4 bytes, bottom row first.
    Bytes b{'B', 'M'};
    b.resize(14, 0);
    put32(b, 12);
    put16(b, 3);
    put16(b, 2);
    put16(b, 1);
    put16(b, 4);
    for (int i = 0; i < 16; ++i)
        b.insert(b.end(), {static_cast<std::uint8_t>(i * 16), 0, 0});
    // Three 4-bit pixels take two bytes, padded to four. The first row, 1 2 3, is the bottom one
    // and so comes last in the indices.
    b.insert(b.end(), {0x12, 0x30, 0, 0, 0xAB, 0xC0, 0, 0});
    const auto pic = DecodeBmp(b);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 3);
    EXPECT_EQ(pic->height, 2);
    EXPECT_EQ(pic->indices, (std::vector<std::uint8_t>{10, 11, 12, 1, 2, 3}));
    // Pixel 3 starts the second row of a picture 3 wide; its index 1 has blue 1 * 16 = 0x10.
    EXPECT_EQ(pic->pixels[3], 0xFF000010u); // blue comes first in a table entry

    // A negative height stores the top row first.
    const Bytes top = infoBmp(1, -2, 8, BMP_RGB, 0, 256, {5, 0, 0, 0, 6, 0, 0, 0});
    const auto topDown = DecodeBmp(top);
    ASSERT_TRUE(topDown);
    EXPECT_EQ(topDown->indices, (std::vector<std::uint8_t>{5, 6}));
}

TEST(Bmp, EncoderRoundTripsRunsLiteralsAndLongRows) {
    // A run's count is one byte, so a row of 600 equal pixels needs at least three runs, such as
    // 255 + 255 + 90.
    const int w = 600, h = 5;
    std::vector<std::uint8_t> pic(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t v = 0;
            if (y == 0)
                v = 3; // one run longer than 255
            else if (y == 1)
                v = static_cast<std::uint8_t>(x * 7); // no runs at all
            else if (y == 2)
                v = static_cast<std::uint8_t>((x / 2) % 3); // pairs
            else
                v = static_cast<std::uint8_t>(x < 300 ? (x % 5 == 0) : 200 + x % 2);
            pic[static_cast<std::size_t>(y) * w + x] = v;
        }
    }
    std::vector<std::uint32_t> palette(256);
    // Red rises while green falls, so all entries differ and swapped channels would show: entry 7
    // is 0xFF07F800.
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8);
    const Bytes file = EncodeRle8Bmp(w, h, pic, palette);
    // 14 + 40 + 256 * 4 = 1078 bytes come before the pixel data.
    ASSERT_GE(file.size(), 1078u);
    EXPECT_EQ(file[10] | (file[11] << 8), 1078); // the bits' offset
    // The compression field lies 16 bytes into the info header, at 14 + 16 = 30.
    EXPECT_EQ(file[30], BMP_RLE8);
    const auto decoded = DecodeBmp(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->indices, pic);
    EXPECT_EQ(decoded->palette, palette);
    // Row 1, x 1 holds 1 * 7 = 7.
    EXPECT_EQ(decoded->pixels[static_cast<std::size_t>(w) + 1], palette[7]);
}

TEST(Bmp, PixelsDecodedStraightIntoRowsMatchThePictureDecode) {
    // Index 0 tinted, so that what the run-length data skips is told from
    // black, which an index past a short table gives.
    const auto tinted = [](Bytes b) {
        // Bytes 54 to 56 are blue, green and red of entry 0 behind a 40-byte header, giving
        // 0xFF102030.
        b[54] = 0x30;
        b[55] = 0x20;
        b[56] = 0x10;
        return b;
    };
    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"escapes, delta and end of bitmap",
         tinted(infoBmp(5, 3, 8, BMP_RLE8, 0, 256,
                        {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 9, 0, 1}))},
        {"runs and deltas past the picture",
         tinted(infoBmp(2, 2, 8, BMP_RLE8, 0, 256, {255, 4, 0, 2, 255, 255, 9, 9, 0, 5, 1, 2}))},
        {"data that ends early", tinted(infoBmp(4, 3, 8, BMP_RLE8, 0, 256, {2, 5, 0, 0, 1}))},
        {"RLE4 of odd lengths",
         tinted(infoBmp(7, 2, 4, BMP_RLE4, 0, 16, {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 3, 0xF1}))},
        {"indices past a table of 4", tinted(infoBmp(3, 1, 8, BMP_RLE8, 4, 4, {1, 2, 2, 200}))},
        {"1 bit rows", infoBmp(9, 2, 1, BMP_RGB, 0, 2, {0xA5, 0x80, 0, 0, 0x0F, 0x00, 0, 0})},
        {"24 bit rows",
         infoBmp(2, 2, 24, BMP_RGB, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0})},
        {"top-down 8 bit rows",
         tinted(infoBmp(2, -2, 8, BMP_RGB, 0, 256, {0, 3, 0, 0, 4, 0, 0, 0}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pic = DecodeBmp(c.data);
        const auto layout = ReadBmpLayout(c.data);
        ASSERT_TRUE(pic);
        ASSERT_TRUE(layout);
        // Rows wider than the picture: what lies past each row stays.
        const std::size_t stride = static_cast<std::size_t>(layout->width) + 3;
        // The fill value shows both faults: a picture pixel left unwritten and a write into the
        // three spare columns.
        std::vector<std::uint32_t> rows(stride * layout->height, 0xDEADBEEFu);
        DecodeBmpPixels(*layout, rows.data(), stride);
        for (int y = 0; y < pic->height; ++y) {
            for (int x = 0; x < static_cast<int>(stride); ++x) {
                const std::uint32_t got = rows[y * stride + x];
                if (x < pic->width)
                    EXPECT_EQ(got, pic->pixels[y * pic->width + x]) << x << ", " << y;
                else
                    EXPECT_EQ(got, 0xDEADBEEFu) << x << ", " << y;
            }
        }
    }
    // The skipped pixels and the past-the-table index of the cases above.
    const auto skipped = DecodeBmp(cases[0].data);
    // The loop only proves that both decoders agree; these two checks pin the colours themselves.
    // The delta jumps over x 0 of the top row, which keeps the tint of index 0.
    EXPECT_EQ(skipped->pixels[0], 0xFF102030u);
    const auto pastTable = DecodeBmp(cases[4].data);
    // The run of two 200s covers x 1 and 2; with four colours in the table it comes out opaque
    // black.
    EXPECT_EQ(pastTable->pixels[2], 0xFF000000u);
}

TEST(Bmp, BrokenImagesAreRefusedOrCutShortNeverReadPastTheirEnd) {
    struct Case {
        const char* name;
        Bytes data;
    };
    Bytes badHeader = infoBmp(2, 2, 8, BMP_RGB, 0, 256, Bytes(8, 0));
    // The low byte of the header size, changed from 40 to 20.
    badHeader[14] = 20;
    // Each entry breaks one thing. The size case asks for 2^14 * 2^14 = 268435456 pixels, the cut
    // table holds 100 of 256 colours, and the plain rows have 15 of their 16 bytes.
    const Case refused[] = {
        {"no magic", {'B', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}},
        {"header cut", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0}},
        {"unknown header size", badHeader},
        {"zero width", infoBmp(0, 2, 8, BMP_RLE8, 0, 256, {0, 1})},
        {"zero height", infoBmp(2, 0, 8, BMP_RLE8, 0, 256, {0, 1})},
        {"too many pixels", infoBmp(1 << 14, 1 << 14, 8, BMP_RLE8, 0, 256, {0, 1})},
        {"RLE8 of 4 bits", infoBmp(2, 2, 4, BMP_RLE8, 0, 16, {0, 1})},
        {"16 bits", infoBmp(2, 2, 16, BMP_RGB, 0, 0, Bytes(16, 0))},
        {"top-down run-length data", infoBmp(2, -2, 8, BMP_RLE8, 0, 256, {0, 1})},
        {"colour table cut short", infoBmp(2, 2, 8, BMP_RLE8, 0, 100, {})},
        {"plain rows cut short", infoBmp(4, 4, 8, BMP_RGB, 0, 256, Bytes(15, 0))},
    };
    for (const Case& c : refused) {
        std::string why;
        EXPECT_FALSE(DecodeBmp(c.data, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }

    // Every prefix of a good run-length image either decodes or is refused.
    std::vector<std::uint8_t> pic(40 * 6);
    // Four equal pixels and then seven rising ones, over and over, so the encoded data mixes
    // repeats with changing pixels and the cuts below fall in both.
    for (std::size_t i = 0; i < pic.size(); ++i)
        pic[i] = static_cast<std::uint8_t>(i % 11 < 4 ? 1 : i);
    const Bytes good = EncodeRle8Bmp(40, 6, pic, std::vector<std::uint32_t>(256, 0xFF102030u));
    // The loop includes the empty file and the whole one.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const auto decoded = DecodeBmp(std::span(good).first(n));
        if (decoded) {
            // Run-length data that stops early still gives a picture of full size.
            EXPECT_EQ(decoded->indices.size(), pic.size());
        } else {
            // Refusal is allowed only while the headers or the table are incomplete. From 1078
            // bytes on, even with no pixel data, the file must decode.
            EXPECT_LT(n, 1078u);
        }
    }
    // Runs and deltas that point past the picture are clipped.
    const auto wild =
        DecodeBmp(infoBmp(2, 2, 8, BMP_RLE8, 0, 256, {255, 4, 0, 2, 255, 255, 9, 9, 0, 5, 1, 2}));
    ASSERT_TRUE(wild);
    // The run of 255 fours fills the two pixels of the bottom row and stops there. The delta then
    // leaves the picture, so the nines land nowhere and the top row keeps index 0.
    EXPECT_EQ(wild->indices, (std::vector<std::uint8_t>{0, 0, 4, 4}));
}

} // namespace
} // namespace simulations::common
