/*
 * Sends pictures through Qt's own PNG writer and back through DecodePng, then compares pixels.
 * Bytes that are empty, foreign or cut short must come back as a null image.
 */
#include "simulations/common/png_image.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace simulations::common {
namespace {

QByteArray Saved(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(DecodePng, GivesThePixelsQtSavedWithTheirAlpha) {
    QImage cursor(13, 7, QImage::Format_ARGB32);
    // Alpha is 0 in the first four columns and the top row while the colours there still vary, so
    // a decoder that loses the colour under clear pixels fails.
    for (int y = 0; y < cursor.height(); ++y)
        for (int x = 0; x < cursor.width(); ++x)
            cursor.setPixel(x, y, qRgba(x * 19, y * 31, 200 - x * 5, x < 4 ? 0 : 40 * y));
    QImage opaque(5, 4, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 120, 250));
    for (const QImage& original : {cursor, opaque}) {
        const QImage decoded = DecodePng(Saved(original));
        ASSERT_EQ(decoded.format(), QImage::Format_ARGB32);
        EXPECT_EQ(decoded, original.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(DecodePng, BytesThatAreNoWholePngGiveNoPicture) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = Saved(image);
    // The explicit length 4 keeps the two zero bytes in the array.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("BM\0\0", 4), png.left(png.size() / 2)})
        EXPECT_TRUE(DecodePng(bytes).isNull()) << bytes.size();
}

} // namespace
} // namespace simulations::common
