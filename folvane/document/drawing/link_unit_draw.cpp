// Drawing a link unit: its button picture stretched over its box (a
// question's picture over its caption), and the frame of a selected one;
// and the button pictures themselves.

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/selection_marks.h"
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

namespace folvane {

namespace {

constexpr int kPictureWidth = 100;
constexpr int kPictureHeight = 32;

struct PictureArt {
    int resource;
    QRgb background;
    const char16_t* label;
};

// The program's button artwork, drawn once: a distinct colour per picture,
// an icon at the left and the label beside it.
constexpr PictureArt kArt[] = {
    {kLinkPictureSound, 0xFFCDE6FF, u"音声"},
    {kLinkPictureData, 0xFFD6F5D0, u"添付データ"},
    {kLinkPictureQuestion, 0xFFFFE2B8, u"問題"},
};

void drawIcon(QPainter& p, int resource) {
    p.setPen(QPen(Qt::black, 1.0));
    switch (resource) {
    case kLinkPictureSound: {
        const QPointF speaker[6] = {{4, 12}, {9, 12}, {15, 6}, {15, 26}, {9, 20}, {4, 20}};
        p.setBrush(Qt::black);
        p.drawPolygon(speaker, 6);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(13, 9, 8, 14), -60 * 16, 120 * 16);
        p.drawArc(QRectF(13, 5, 14, 22), -60 * 16, 120 * 16);
        break;
    }
    case kLinkPictureData: {
        const QPointF page[6] = {{6, 4}, {18, 4}, {24, 10}, {24, 28}, {6, 28}, {6, 4}};
        p.setBrush(Qt::white);
        p.drawPolygon(page, 6);
        p.drawLine(QPointF(18, 4), QPointF(18, 10));
        p.drawLine(QPointF(18, 10), QPointF(24, 10));
        for (int y = 14; y <= 24; y += 4) {
            p.drawLine(QPointF(9, y), QPointF(21, y));
        }
        break;
    }
    default: {
        p.setBrush(QColor(0xE0, 0x40, 0x30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(Qt::white);
        p.setFont(platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -22, true));
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

QImage makePicture(const PictureArt& art) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(art.background);
    QPainter p(&image);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.0));
    p.drawRect(0, 0, kPictureWidth - 1, kPictureHeight - 1);
    drawIcon(p, art.resource);
    p.setPen(Qt::black);
    // The picture is stretched over the unit's box, narrower or taller than
    // the picture: the label's characters keep a gap between them, so that
    // they stay apart then. The largest size that fits is taken, a long
    // label with a narrower gap.
    const QRectF labelBox(32, 0, kPictureWidth - 34, kPictureHeight);
    const QString label = QString::fromUtf16(art.label);
    QFont font;
    for (int step = 0; step < 16; ++step) {
        const bool wide = step < 5;
        const int pixels = wide ? 16 - step : 18 - step; // 16 to 12, then 13 to 3
        font = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -pixels);
        font.setLetterSpacing(QFont::AbsoluteSpacing, wide ? pixels / 4.0 : 1.0);
        if (QFontMetricsF(font).horizontalAdvance(label) <= labelBox.width()) {
            break;
        }
    }
    p.setFont(font);
    p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft, label);
    return image;
}

} // namespace

const QImage& LinkUnitPicture(int resource) {
    static const QImage pictures[3] = {makePicture(kArt[0]), makePicture(kArt[1]),
                                       makePicture(kArt[2])};
    for (std::size_t i = 0; i < 3; ++i) {
        if (kArt[i].resource == resource) {
            return pictures[i];
        }
    }
    return pictures[2];
}

void DrawObject(const PRIM_LINKUNIT& unit, RenderTarget& target, const DrawParams& params) {
    if (!target.graphics) {
        return;
    }
    QPainter& g = *target.graphics;
    const float z = params.zoom;
    const QRectF box = ObjectBox(unit.prim, z);

    const ScopedWorldTransform world(g, ObjectWorldTransform(unit.prim, unit.transform, z));
    if (unit.linkType == LINK_QUESTION) {
        const double half = box.height() * 0.5;
        g.drawImage(QRectF(box.x(), box.y(), box.width(), half),
                    LinkUnitPicture(kLinkPictureQuestion));
        const QRectF captionBox(box.x(), 0, box.width(), half);
        g.setPen(QPen(QColor::fromRgba(0xFF000000), 1.0));
        g.setBrush(QColor::fromRgba(0xFFFFFFFF));
        g.drawRect(captionBox);
        g.setBrush(Qt::NoBrush);
        g.setFont(
            ObjectFont(u"ＭＳ ゴシック", static_cast<double>(unit.prim.height) * 0.35 * z, 0));
        g.drawText(captionBox, Qt::AlignCenter, ToQString(unit.Caption()));
    } else {
        g.drawImage(box, LinkUnitPicture(LinkUnitPictureFor(unit.linkType)));
    }
    if (unit.prim.selected && unit.prim.inUse && !params.output) {
        DrawSelectionFrame(g, unit.prim, z, params.cornerOnly, params.multiple);
    }
}

} // namespace folvane
