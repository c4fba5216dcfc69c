// Bitmap resources, colour-keyed drawing and the JPEG writer.

#include "plandra/paint/bitmap_dc.h"
#include "plandra/paint/color_key_blit.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/jpeg_export.h"
#include "platform/testing/temp_dir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace plandra::test {
namespace {

using platform::test_support::TempDir;

// Binary mode keeps the bytes exact, which the tests need because they index into the result and
// compare it. If the file can't be opened the result is an empty string, since an iterator over a
// failed stream equals the end iterator at once.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The callback runs row by row from the top, left to right, once per pixel. A callback with state
// of its own, such as a noise generator, therefore gives the same picture on each run.
CDibImage Dib(int width, int height, const std::function<ColorRef(int, int)>& color) {
    CBitmapDC dc;
    dc.Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dc.SetPixel(x, y, color(x, y));
    CDibImage dib;
    dc.ToDib(dib);
    return dib;
}

// The first value of the first quantisation table of a JPEG file.
int FirstQuantizer(const std::string& jpeg) {
    // FF DB marks a quantisation table segment. Two marker bytes, two length bytes and one byte
    // for precision and table number come before the values, so with the marker at 20 the first
    // value is at 25. The -1 for a missing marker can't be mistaken for a table value, which is
    // read as 0 to 255.
    const std::size_t marker = jpeg.find("\xFF\xDB");
    return marker == std::string::npos ? -1 : static_cast<unsigned char>(jpeg[marker + 5]);
}

TEST(DibResourceTest, LoadsPalettesAndPixelsAndRefusesBrokenFiles) {
    const TempDir module("plandra-bitmaps");
    QImage indexed(3, 2, QImage::Format_Indexed8);
    // Index 1 is the one entry that isn't black, and the picture is filled with that index.
    // Reading magenta back later therefore proves that pixels go through the loaded palette.
    QList<QRgb> table(256, qRgb(0, 0, 0));
    table[1] = qRgb(255, 0, 255);
    indexed.setColorTable(table);
    indexed.fill(1);
    ASSERT_TRUE(indexed.save(QString::fromStdString(module.file("300.bmp")), "BMP"));
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(rgb.save(QString::fromStdString(module.file("301.bmp")), "BMP"));

    CDibImage image;
    ASSERT_TRUE(LoadDibResource(300, image, QString::fromStdString(module.path())));
    EXPECT_EQ(image.header->biBitCount, 8);
    EXPECT_EQ(image.palette.size(), 256u);
    CBitmapDC dc;
    ASSERT_TRUE(dc.LoadFromDib(image));
    EXPECT_EQ(dc.Size(), QSize(3, 2));
    EXPECT_EQ(dc.GetPixel(2, 1), 0xFF00FFu);

    // The same image object is loaded again on purpose: the 256 palette entries of the first
    // bitmap must be gone afterwards.
    ASSERT_TRUE(LoadDibResource(301, image, QString::fromStdString(module.path())));
    EXPECT_EQ(image.header->biBitCount, 24);
    EXPECT_TRUE(image.palette.empty());
    ASSERT_TRUE(dc.LoadFromDib(image));
    // Three different channel values would show red and blue being swapped, which the magenta
    // above can't, as its red and blue are equal.
    EXPECT_EQ(dc.GetPixel(3, 3), MakeColorRef(10, 20, 30));

    // Missing, not a bitmap, cut inside the header, a colour table larger
    // than the file.
    const std::string good = ReadFile(module.file("300.bmp"));
    std::string hugeTable = good;
    // The file header takes 14 bytes, and biClrUsed starts 32 bytes into the info header, lowest
    // byte first. A stored count of 256 becomes 0x17F, or 383 entries; at 4 bytes each they need
    // 1532 bytes, more than this small file holds.
    hugeTable[14 + 32] = '\x7F';
    const std::pair<const char*, std::string> broken[] = {
        {"not a bitmap", "PK\x03\x04" + good.substr(4)},
        {"cut header", good.substr(0, 30)},
        {"huge colour table", hugeTable},
    };
    EXPECT_FALSE(LoadDibResource(999, image, QString::fromStdString(module.path())));
    int number = 400;
    for (const auto& [name, bytes] : broken) {
        std::ofstream(module.file(std::to_string(number) + ".bmp"), std::ios::binary) << bytes;
        // The flag is set again before each load, so a zero afterwards can come only from the
        // failed load resetting the image.
        image.transparent = 1;
        EXPECT_FALSE(LoadDibResource(number, image, QString::fromStdString(module.path()))) << name;
        EXPECT_FALSE(image.HasHeader()) << name;
        EXPECT_EQ(image.transparent, 0) << name;
        ++number;
    }
}

TEST(ColorKeyBlitTest, LeavesOutTheKeyColourAndKeepsTheSource) {
    // A 4 x 4 magenta source with a 2 x 2 blue middle.
    CBitmapDC source;
    source.Create(4, 4);
    source.FillRect(QRect(0, 0, 4, 4), 0xFF00FF);
    source.FillRect(QRect(1, 1, 2, 2), 0xFF0000);
    // copy() gives the test pixels of its own, so the comparisons below can't end up comparing the
    // source with itself.
    const QImage before = source.Image().copy();

    CBitmapDC target;
    target.Create(10, 10);
    target.FillRect(QRect(0, 0, 10, 10), 0x00FF00);
    TransparentBlit(target, 3, 3, 4, 4, source, 0, 0, 0xFF00FF);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The blue part starts at (1, 1) in the source and the blit at (3, 3), so it covers 4
            // and 5 in both directions.
            const bool middle = x >= 4 && x < 6 && y >= 4 && y < 6;
            ASSERT_EQ(target.GetPixel(x, y), middle ? 0xFF0000u : 0x00FF00u) << x << "," << y;
        }
    EXPECT_EQ(source.Image(), before);

    // Stretched twice as large, at the edge: only what falls inside lands.
    target.FillRect(QRect(0, 0, 10, 10), 0x00FF00);
    // At double size the blit covers 4 to 11, past the target's last pixel at 9. The blue part, 1
    // to 2 in the source, lands on 6 to 9, and the keyed border on 4 and 5 leaves the green alone.
    StretchTransparentBlit(target, 4, 4, 8, 8, source, 0, 0, 4, 4, 0xFF00FF);
    EXPECT_EQ(target.GetPixel(5, 5), 0x00FF00u);
    EXPECT_EQ(target.GetPixel(6, 6), 0xFF0000u);
    EXPECT_EQ(target.GetPixel(9, 9), 0xFF0000u);
    EXPECT_EQ(source.Image(), before);
}

class JpegTest : public ::testing::Test {
protected:
    QImage Decode(const std::string& path) {
        // A file that can't be decoded gives a null image, so callers check the size before they
        // read a pixel.
        QImage image(QString::fromStdString(path), "JPG");
        return image.convertToFormat(QImage::Format_RGB32);
    }
    // JPEG is lossy, so each channel may be off by up to 8.
    static void ExpectNear(QRgb actual, QColor expected, const std::string& what) {
        EXPECT_NEAR(qRed(actual), expected.red(), 8) << what;
        EXPECT_NEAR(qGreen(actual), expected.green(), 8) << what;
        EXPECT_NEAR(qBlue(actual), expected.blue(), 8) << what;
    }

    TempDir dir{"plandra-jpeg"};
};

TEST_F(JpegTest, OnePixelKeepsItsColour) {
    // A ColorRef keeps red in its lowest byte: 0x0080FF is red 255, green 128 and blue 0.
    const std::pair<const char*, ColorRef> colours[] = {
        {"red", 0x0000FF}, {"blue", 0xFF0000}, {"green", 0x00FF00}, {"orange", 0x0080FF}};
    for (const auto& [name, colour] : colours) {
        // The init capture copies the colour because C++17 doesn't let a lambda capture a
        // structured binding by name.
        const CDibImage dib = Dib(1, 1, [c = colour](int, int) { return c; });
        const std::string path = dir.file(std::string(name) + ".jpg");
        ASSERT_EQ(SaveDibAsJpeg(path, &dib, 75), 1) << name;
        const QImage decoded = Decode(path);
        ASSERT_EQ(decoded.size(), QSize(1, 1)) << name;
        ExpectNear(decoded.pixel(0, 0), ToQColor(colour), name);
    }
}

TEST_F(JpegTest, TheTopLineComesFirst) {
    // The colours meet at row 16, on a JPEG block boundary, so no block mixes them. The rows
    // sampled below, 4 and 28, lie well inside each half.
    const CDibImage dib = Dib(32, 32, [](int, int y) { return y < 16 ? 0x0000FFu : 0xFF0000u; });
    const std::string path = dir.file("halves.jpg");
    ASSERT_EQ(SaveDibAsJpeg(path, &dib, 75), 1);
    const QImage decoded = Decode(path);
    ASSERT_EQ(decoded.size(), QSize(32, 32));
    ExpectNear(decoded.pixel(16, 4), QColor(255, 0, 0), "top");
    ExpectNear(decoded.pixel(16, 28), QColor(0, 0, 255), "bottom");
}

TEST_F(JpegTest, QualityOutsideOneToHundredBecomesHundred) {
    // The standard luminance table starts with 16, scaled by the quality.
    const std::pair<int, int> cases[] = {{75, 8}, {50, 16}, {100, 1}, {0, 1}, {-5, 1}, {101, 1}};
    const CDibImage dib = Dib(8, 8, [](int x, int y) { return MakeColorRef(x * 30, y * 30, 90); });
    // Quality 75 scales the table by 50 percent, so 16 becomes 8; 50 keeps 16; 100 scales it to
    // nothing and the value is held at 1. A 1 for 0, -5 and 101 thus shows they were treated as
    // 100.
    for (const auto& [quality, first] : cases) {
        const std::string path = dir.file("q" + std::to_string(quality) + ".jpg");
        ASSERT_EQ(SaveDibAsJpeg(path, &dib, quality), 1) << quality;
        const std::string jpeg = ReadFile(path);
        EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8") << quality;
        EXPECT_EQ(FirstQuantizer(jpeg), first) << quality;
    }
}

TEST_F(JpegTest, RefusedImagesCreateNoFile) {
    CDibImage eightBit = Dib(2, 2, [](int, int) { return 0u; });
    eightBit.header->biBitCount = 8;
    CDibImage shortBits = Dib(4, 4, [](int, int) { return 0u; });
    // Four rows of four pixels take 48 bytes at 24 bits each, so 10 bytes don't even hold the
    // first row of 12.
    shortBits.bits.resize(10);
    CDibImage noHeader;
    const std::pair<const char*, const CDibImage*> cases[] = {{"8-bit", &eightBit},
                                                              {"short bits", &shortBits},
                                                              {"no header", &noHeader},
                                                              {"no image", nullptr}};
    for (const auto& [name, image] : cases) {
        const std::string path = dir.file(std::string(name) + ".jpg");
        EXPECT_EQ(SaveDibAsJpeg(path, image, 75), 0) << name;
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
    // This image is valid, so the refusal can come only from the folder that doesn't exist.
    const CDibImage dib = Dib(2, 2, [](int, int) { return 0u; });
    EXPECT_EQ(SaveDibAsJpeg(dir.file("missing/folder.jpg"), &dib, 75), 0);
}

TEST_F(JpegTest, AFailedWriteLeavesNoPartialFile) {
    const std::string path = dir.file("screen.jpg");
    std::ofstream(path, std::ios::binary) << "old picture";
    // Noise does not compress: far more than the file size limit below.
    std::uint32_t seed = 1;
    const CDibImage dib = Dib(256, 256, [&seed](int, int) {
        // The generator starts from a fixed seed, so each run gets the same noise. The shift drops
        // its lowest bits, which repeat after short cycles.
        seed = seed * 1103515245 + 12345;
        return static_cast<ColorRef>(seed >> 8) & 0xFFFFFF;
    });
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the writer can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the saved limits keeps the hard limit as it was, so the soft limit can be raised
    // again afterwards.
    rlimit small = saved;
    small.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked after the limit and the handler are restored, since both apply to the
    // whole test process, including the output of the test framework.
    const int result = SaveDibAsJpeg(path, &dib, 100);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFile(path), "old picture");
    // One entry is expected, screen.jpg itself; the iterator skips the dot entries.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
    ASSERT_EQ(SaveDibAsJpeg(path, &dib, 100), 1) << "the next save works";
    EXPECT_EQ(Decode(path).size(), QSize(256, 256));
}

} // namespace
} // namespace plandra::test
