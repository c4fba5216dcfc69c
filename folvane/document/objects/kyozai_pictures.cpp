// The program's own pictures of the question material: the background tile
// and the two banners.

#include "folvane/document/objects/kyozai_data.h"
#include "platform/fonts.h"

#include <QPainter>

namespace folvane {

namespace {

// Lines run at 0, 16, 32 and 48 in both directions and none at 63, so tiles laid side by side
// continue the grid without a double line.
QImage makeTile() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF8, 0xEC));
    QPainter p(&image);
    p.setPen(QColor(0xE2, 0xEA, 0xD4));
    for (int k = 0; k < 64; k += 16) {
        p.drawLine(0, k, 63, k);
        p.drawLine(k, 0, k, 63);
    }
    return image;
}

// The plate leaves one pixel free on each side (1 + 108 = 109 of 110), and the white fill shows
// there and around the rounded corners.
QImage makeBanner(QRgb plate, const QString& word) {
    QImage image(110, 28, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(plate));
    p.drawRoundedRect(QRectF(1, 1, 108, 26), 6, 6);
    p.setPen(Qt::white);
    p.setFont(platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -18, true));
    p.drawText(QRectF(0, 0, 110, 28), Qt::AlignCenter, word);
    return image;
}

} // namespace

// The first call builds all the pictures, whichever number is asked for. Drawing the banner text
// needs Qt's GUI application object to exist by then. An unknown number gets a null image.
const QImage& KyozaiResourcePicture(int resource) {
    static const QImage tile = makeTile();
    static const QImage question = makeBanner(0xFF008080, QStringLiteral("もんだい"));
    static const QImage check = makeBanner(0xFFD03030, QStringLiteral("かくにん"));
    static const QImage none;
    switch (resource) {
    case KyozaiData::kTilePicture:
        return tile;
    case KyozaiData::kBannerQuestion:
        return question;
    case KyozaiData::kBannerCheck:
        return check;
    default:
        return none;
    }
}

} // namespace folvane
