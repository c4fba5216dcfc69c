// Pictures of a known format read without asking the image plugins.

#include "platform/image_reading.h"

#include "platform/testing/fresh_process.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace platform {
namespace {

// PNG loses nothing, so the pixels read back can be compared exactly.
QByteArray Saved(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ImageReading, APngReadsWithItsPixelsAndAlpha) {
    // The first four columns and the top row have alpha 0 but still carry colours. ARGB32 keeps
    // those; a detour through premultiplied pixels would turn them to black.
    QImage cursor(13, 7, QImage::Format_ARGB32);
    for (int y = 0; y < cursor.height(); ++y)
        for (int x = 0; x < cursor.width(); ++x)
            cursor.setPixel(x, y, qRgba(x * 19, y * 31, 200 - x * 5, x < 4 ? 0 : 40 * y));
    QImage opaque(5, 4, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 120, 250));
    for (const QImage& original : {cursor, opaque}) {
        const QImage read = readImageAs(Saved(original), "png");
        // Both sides are brought to one format, since the reader may choose a different one from
        // the original's.
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32),
                  original.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(ImageReading, WhatIsNoWholePictureOfTheFormatReadsAsNone) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QByteArray png = Saved(image);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // No bytes, a sound picture of another format, and a PNG cut in half, which must not come back
    // as a partly filled picture.
    for (const QByteArray& bytes : {QByteArray(), bmp, png.left(png.size() / 2)})
        EXPECT_TRUE(readImageAs(bytes, "png").isNull()) << bytes.size();
    EXPECT_TRUE(readImageAs(QStringLiteral("/nonexistent/picture.png"), "png").isNull());
}

TEST(ImageReading, NoImagePluginIsLoadedToReadAPng) {
    // A plugin stays loaded once an earlier test has used it, so this can only be shown in a new
    // process.
    if (!test_support::inFreshProcess({}))
        return;
    // A picture of Qt's own resources, by its path and by its bytes.
    const QString path =
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-ok-16.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Confirms the starting point: without it, the same check at the end could not blame the
    // reading.
    ASSERT_FALSE(test_support::isMapped("/imageformats/"));
    EXPECT_FALSE(readImageAs(path, "png").isNull());
    EXPECT_FALSE(readImageAs(bytes, "png").isNull());
    EXPECT_FALSE(test_support::isMapped("/imageformats/"));
}

} // namespace
} // namespace platform
