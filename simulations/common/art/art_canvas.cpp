/*
 * Turns pictures and sound samples into the bytes of bitmap and WAVE files, and draws text that
 * has to stay inside a box. A picture is first matched to a palette, one index for each pixel, and
 * the indices then go to the RLE8 encoder. Both formats are built in memory as byte vectors, which
 * WriteBytes can put on disk. The text helpers shrink a font step by step and leave the painter's
 * own font unchanged.
 */
#include "simulations/common/art/art_canvas.h"

#include "simulations/common/bmp.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <cstdio>
#include <unordered_map>

namespace simulations::common::art {

// The result has width * height indices, top row first, without padding between rows. An index is
// one byte, so the palette may hold at most 256 colours. Alpha is set to FF on both sides of the
// lookup and plays no part.
std::vector<std::uint8_t> ToPaletteIndices(const QImage& picture,
                                           const std::vector<QRgb>& palette) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, std::uint8_t> exact;
    // Runs backwards so that a colour listed twice ends up with its lowest index: for red, blue,
    // red the entry for red is written as 2 and then as 0.
    for (std::size_t i = palette.size(); i-- > 0;)
        exact[palette[i] | 0xFF000000u] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x] | 0xFF000000u;
            auto it = exact.find(c);
            if (it == exact.end()) {
                int best = 0;
                long bestDistance = -1;
                for (std::size_t i = 0; i < palette.size(); ++i) {
                    const long dr = qRed(c) - qRed(palette[i]);
                    const long dg = qGreen(c) - qGreen(palette[i]);
                    const long db = qBlue(c) - qBlue(palette[i]);
                    const long d = dr * dr + dg * dg + db * db;
                    // A strict "<" keeps the lower index on a tie: red 10 lies 100 from both red 0
                    // and red 20, and the first one wins.
                    if (bestDistance < 0 || d < bestDistance) {
                        bestDistance = d;
                        best = static_cast<int>(i);
                    }
                }
                // Remembers the nearest match, so the palette is searched only once for each
                // distinct colour.
                it = exact.emplace(c, static_cast<std::uint8_t>(best)).first;
            }
            out[static_cast<std::size_t>(y) * image.width() + x] = it->second;
        }
    }
    return out;
}

std::vector<std::uint8_t> ToRle8Bmp(const QImage& picture, const std::vector<QRgb>& palette) {
    const std::vector<std::uint8_t> indices = ToPaletteIndices(picture, palette);
    std::vector<std::uint32_t> table(palette.begin(), palette.end());
    return EncodeRle8Bmp(picture.width(), picture.height(), indices, table);
}

std::vector<std::uint8_t> MakeWave(int sampleRate, const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out;
    // Writes the low byte first, as RIFF files need: 0x1234 in two bytes becomes 34 12.
    const auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto text = [&out](const char* four) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(four[i]));
    };
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    text("RIFF");
    // Counts all that follows this field: 4 for "WAVE", 24 for the "fmt " chunk, 8 for the "data"
    // header, then the samples.
    put(36 + dataSize, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second: one channel of 2 bytes, so 22050 Hz gives 44100. The next two fields are
    // the bytes per frame and the bits per sample.
    put(static_cast<std::uint32_t>(sampleRate * 2), 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(dataSize, 4);
    for (std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    return out;
}

QFont FittedFont(const QFont& font, const QRect& box, int flags, const QString& text) {
    constexpr int kSmallest = 8;
    QFont fitted = font;
    // QFontInfo gives real pixels, while QFont::pixelSize is -1 for a font set in points.
    int pixels = QFontInfo(font).pixelSize();
    const auto fits = [&] {
        const QRect needed = QFontMetrics(fitted).boundingRect(box, flags, text);
        return needed.width() <= box.width() && needed.height() <= box.height();
    };
    // Stops at 8 pixels even when the text is still too big, so the result may not fit. A font
    // that fits at once comes back unchanged.
    while (!fits() && pixels > kSmallest)
        fitted.setPixelSize(--pixels);
    return fitted;
}

void DrawFittedText(QPainter& painter, const QRect& box, int flags, const QString& text) {
    painter.save();
    painter.setFont(FittedFont(painter.font(), box, flags, text));
    painter.drawText(box, flags, text);
    painter.restore();
}

// The old content is gone as soon as the file opens, so a failed write can leave a shortened file
// behind.
bool WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace simulations::common::art
