/*
 * Tests CRleBitmap from stored resource to drawn pixels. The fixture writes BMP files made by
 * EncodeRle8Bmp into a temporary resource folder, the bitmap loads them by number, and the results
 * are compared with Qt's BMP reader or with colours worked out by hand. A load and a decode are
 * separate outcomes here: bytes that start with "BM" load even when no picture can be made of
 * them. The later tests cover decoding ahead of the load, raster operations, stretching and the
 * cutting of glyphs from a sheet.
 */
#include "simulations/common/rle_bitmap.h"

#include "simulations/common/bmp.h"
#include "simulations/common/decode_ahead.h"

#include "platform/testing/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace simulations::common {
namespace {

using platform::test_support::TempDir;

std::vector<std::uint32_t> greyPalette() {
    std::vector<std::uint32_t> p(256);
    // Every index gets a colour of its own, since red is the index itself: 15 gives red 15, green
    // 45, blue 240. A pixel's colour therefore tells which index was drawn.
    for (int i = 0; i < 256; ++i)
        p[i] = 0xFF000000u | (i << 16) | (((i * 3) & 0xFF) << 8) | ((255 - i) & 0xFF);
    return p;
}

// Qt's own BMP reader: the reference decode.
QImage QtDecode(const std::vector<std::uint8_t>& file) {
    // Bytes Qt cannot read give a null image, which stays null through the conversion.
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(file.data()),
                                          static_cast<int>(file.size()), "BMP");
    return image.convertToFormat(QImage::Format_RGB32);
}

// A picture of runs and literals, w by h.
std::vector<std::uint8_t> Pattern(int w, int h) {
    std::vector<std::uint8_t> idx(static_cast<std::size_t>(w) * h);
    // The first 40 columns hold runs of 9 equal pixels. Beyond them neighbours differ by 31,
    // wrapped to a byte, so no run can form.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            idx[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>(x < 40 ? (x / 9 + y / 5) : (x * 31 + y * 17));
    return idx;
}

class RleBitmapTest : public ::testing::Test {
protected:
    // Must stay declared before module, whose initializer reads this folder's path.
    TempDir dir;
    ResourceModule module{QString::fromStdString(dir.path())};

    // Storing under a number already used replaces the file. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void store(int id, const std::vector<std::uint8_t>& bytes) {
        QDir().mkpath(QString::fromStdString(dir.file("rlefile")));
        QFile f(QString::fromStdString(dir.file("rlefile")) + "/" + QString::number(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
};

TEST_F(RleBitmapTest, LoadsAnRle8ResourceAsAReferenceDecoderReadsIt) {
    const int w = 83, h = 37;
    const std::vector<std::uint8_t> file = EncodeRle8Bmp(w, h, Pattern(w, h), greyPalette());
    store(110, file);

    CRleBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(module, 110));
    EXPECT_EQ(bitmap.width(), w);
    EXPECT_EQ(bitmap.height(), h);
    EXPECT_EQ(bitmap.palette().size(), 256u);

    const QImage reference = QtDecode(file);
    ASSERT_FALSE(reference.isNull());
    ASSERT_EQ(reference.size(), bitmap.surface().size());
    EXPECT_TRUE(reference == bitmap.surface());
}

TEST_F(RleBitmapTest, APictureDecodedAheadIsTheOneItsLoadDraws) {
    const std::vector<std::uint8_t> file = EncodeRle8Bmp(61, 23, Pattern(61, 23), greyPalette());
    store(105, file);
    store(107, {'B', 'M', 0, 0});
    DecodeAhead("RLEFILE", {105, 106, 107}, module); // 106 is missing
    // Asked before the load, while the picture for 105 has not been taken yet; a lookup by type
    // and number alone would hand it to the wrong module.
    EXPECT_FALSE(TakeDecodedAhead(ResourceModule(), "RLEFILE", 105)) << "another module's";

    CRleBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(module, 105));
    EXPECT_TRUE(bitmap.surface() == QtDecode(file));
    EXPECT_FALSE(TakeDecodedAhead(module, "rlefile", 105)) << "handed out once, to the load";

    // What is missing or does not decode, the load finds so itself.
    EXPECT_FALSE(bitmap.Load(module, 106));
    // The load succeeds on the "BM" start alone, so only the null surface shows that decoding
    // failed.
    ASSERT_TRUE(bitmap.Load(module, 107));
    EXPECT_TRUE(bitmap.surface().isNull());
    EXPECT_FALSE(TakeDecodedAhead(module, "RLEFILE", 106));
    EXPECT_FALSE(TakeDecodedAhead(module, "RLEFILE", 107));
}

TEST_F(RleBitmapTest, MissingOrForeignResourcesAreRefused) {
    CRleBitmap bitmap;
    EXPECT_FALSE(bitmap.Load(module, 105));
    store(105, {'P', 'K', 3, 4});
    EXPECT_FALSE(bitmap.Load(module, 105));
    EXPECT_FALSE(bitmap.loaded());

    // "BM" that does not decode: loaded, but every copy draws nothing.
    std::vector<std::uint8_t> cutRows = EncodeRle8Bmp(8, 4, std::vector<std::uint8_t>(32, 1), {});
    // Byte 30 is the low byte of the header's compression field: 14 bytes of file header, then 16
    // into the info header.
    cutRows[30] = BMP_RGB; // 32 bytes of rows wanted, the run-length data has 16
    const std::vector<std::vector<std::uint8_t>> undecodable = {{'B', 'M', 0, 0}, cutRows};
    for (const auto& bytes : undecodable) {
        store(106, bytes);
        ASSERT_TRUE(bitmap.Load(module, 106));
        EXPECT_TRUE(bitmap.loaded());
        EXPECT_EQ(bitmap.width(), 0);
        QImage dest = MakeSurface(4, 4);
        // A colour no blank surface has, so a failed copy that still cleared or painted the
        // destination is noticed.
        dest.fill(0xFF123456u);
        EXPECT_FALSE(bitmap.BltPart(dest, 0, 0, 0, 0, 4, 4));
        EXPECT_EQ(dest.pixel(1, 1), 0xFF123456u);
        EXPECT_TRUE(bitmap.surface().isNull());
    }
}

TEST_F(RleBitmapTest, TheSizeComesWithTheLoadThePixelsFromTheBytesItKept) {
    std::vector<std::uint8_t> idx(6 * 2, 2);
    // The one different index is at the top left, so a picture drawn upside down or mirrored fails
    // the pixel checks below.
    idx[0] = 1;
    const std::vector<std::uint32_t> palette = {0xFF000000u, 0xFF112233u, 0xFF445566u};
    store(109, EncodeRle8Bmp(6, 2, idx, palette));
    CRleBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(module, 109));
    EXPECT_EQ(bitmap.width(), 6);
    EXPECT_EQ(bitmap.height(), 2);
    EXPECT_EQ(bitmap.palette()[2], 0xFF445566u);
    // The resource gone or changed after the load: the picture drawn is the
    // one loaded.
    store(109, {'B', 'M', 0, 0});
    QImage dest = MakeSurface(6, 2);
    ASSERT_TRUE(bitmap.Blt(dest));
    EXPECT_EQ(dest.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(dest.pixel(5, 1), 0xFF445566u);
}

TEST_F(RleBitmapTest, MaskThenImageLeavesTheBackgroundAroundAPart) {
    // Left half: image (white around a red pixel), right half: its mask
    // (white where the part is, black around it).
    std::vector<std::uint32_t> palette = {0xFF000000u, 0xFFFFFFFFu, 0xFFFF0000u};
    const std::vector<std::uint8_t> idx = {
        1, 1, 1, 0, 0, 0, //
        1, 2, 1, 0, 1, 0, //
        1, 1, 1, 0, 0, 0,
    };
    store(107, EncodeRle8Bmp(6, 3, idx, palette));
    CRleBitmap part;
    ASSERT_TRUE(part.Load(module, 107));
    QImage dest = MakeSurface(3, 3);
    dest.fill(0xFF00FF00u);
    // The mask is ORed in first: green turns white where the part goes and stays green under the
    // black.
    part.BltPart(dest, 0, 0, 3, 0, 3, 3, Rop::SrcPaint);
    // ANDing the image then gives white & red = red in the middle and green & white = green around
    // it. In the opposite order the middle would go black, then white.
    part.BltPart(dest, 0, 0, 0, 0, 3, 3, Rop::SrcAnd);
    EXPECT_EQ(dest.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(dest.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(dest.pixel(2, 2), 0xFF00FF00u);

    // Copies are clipped to both surfaces.
    QImage small = MakeSurface(2, 2);
    // With the copy starting at -1, -1, source pixel (1, 1), the red one, lands on (0, 0).
    EXPECT_TRUE(part.BltPart(small, -1, -1, 0, 0, 6, 3));
    EXPECT_EQ(small.pixel(0, 0), 0xFFFF0000u);

    // StretchPart's corners are inclusive: a 3 by 3 source onto 6 by 6.
    QImage big = MakeSurface(8, 8);
    // Corners 1 to 6 span six pixels and 0 to 2 span three, so a source pixel covers two by two:
    // the red one fills 3 to 4, and 7 stays untouched.
    ASSERT_TRUE(part.StretchPart(big, 1, 1, 6, 6, 0, 0, 2, 2));
    EXPECT_EQ(big.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(big.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(big.pixel(6, 6), 0xFFFFFFFFu);
    EXPECT_EQ(big.pixel(7, 7), 0xFF000000u);

    part.Release();
    EXPECT_FALSE(part.loaded());
    EXPECT_EQ(part.width(), 0);
    ASSERT_TRUE(part.Load(module, 107)) << "a released bitmap loads again";
}

TEST_F(RleBitmapTest, GlyphSheetCellsAndPen) {
    // Top row: normal cells of 12 by 16; below it small cells of 6 by 9.
    std::vector<std::uint8_t> idx(520 * 60, 0);
    // The index names the cell: 1 for the first 12 columns, 2 for the next, so colour 15 means the
    // cell at x = 168.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 520; ++x)
            idx[static_cast<std::size_t>(y) * 520 + x] = static_cast<std::uint8_t>(1 + x / 12);
    // Small cells count from 101, which keeps them apart from the top row's 1 to 44.
    for (int y = 16; y < 25; ++y)
        for (int x = 0; x < 60; ++x)
            idx[static_cast<std::size_t>(y) * 520 + x] = static_cast<std::uint8_t>(101 + x / 6);
    store(108, EncodeRle8Bmp(520, 60, idx, greyPalette()));
    // The 3 is the gap after a normal glyph: the cell is 12 wide and the pen moves 15. Small
    // glyphs move it by their bare 6.
    CRleBitmap sheet(3);
    ASSERT_TRUE(sheet.Load(module, 108));
    const std::vector<std::uint32_t> palette = greyPalette();

    struct Case {
        char c;
        bool small;
        int cellColour; // palette index drawn at the pen, -1 for nothing
        int advance;
    };
    // Both cases of a letter share a cell. The small '+' has colour 12, so it comes from the top
    // row, yet advances like a small glyph. Characters without a cell draw nothing and leave the
    // pen where it was.
    const Case cases[] = {
        {'x', false, 15, 15}, {'X', false, 15, 15}, {' ', false, 19, 15}, {'7', false, 8, 15},
        {'5', true, 106, 6},  {'+', true, 12, 6},   {'/', false, -1, 0},  {'^', true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.c) + (c.small ? " small" : ""));
        QImage dest = MakeSurface(40, 30);
        const int next = sheet.DrawGlyph(dest, 10, 5, c.c, c.small);
        EXPECT_EQ(next, 10 + c.advance);
        const QRgb drawn = dest.pixel(10, 5);
        // Index 0 is blue in this palette, so a glyph cut from the blank part of the sheet cannot
        // pass for nothing drawn.
        EXPECT_EQ(drawn, c.cellColour < 0 ? 0xFF000000u : palette[c.cellColour]);
        // The box depends on the pen and the size, not on a character, and leaves out the gap of
        // 3.
        const QRect box = sheet.MeasureGlyph(10, 5, c.small, nullptr);
        EXPECT_EQ(box, c.small ? QRect(10, 5, 6, 9) : QRect(10, 5, 12, 16));
    }
    // The small 5 comes from (30, 16), 6 by 9: nothing past its cell.
    QImage dest = MakeSurface(40, 30);
    dest.fill(0xFFABCDEFu);
    sheet.DrawGlyph(dest, 0, 0, '5', true);
    EXPECT_EQ(dest.pixel(5, 8), palette[106]);
    EXPECT_EQ(dest.pixel(6, 8), 0xFFABCDEFu);
    EXPECT_EQ(dest.pixel(5, 9), 0xFFABCDEFu);
}

} // namespace
} // namespace simulations::common
