/*
 * Converts stored object values into Qt's boxes, colours, transforms and fonts for the drawing
 * code. The conversions keep no state; ScopedWorldTransform alone changes a painter, and it undoes
 * that when it goes out of scope.
 */
#include "folvane/document/drawing/draw_helpers.h"

#include "platform/fonts.h"

#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace folvane {

// The halves are cut to integers before zooming: width 5 at zoom 2 starts at -4 and is 10 wide, so
// it ends at 6.
QRectF ObjectBox(const PRIM& prim, float zoom) {
    return QRectF(zoom * static_cast<float>(-(prim.width / 2)),
                  zoom * static_cast<float>(-(prim.height / 2)),
                  zoom * static_cast<float>(prim.width), zoom * static_cast<float>(prim.height));
}

// 0x00FF8040 gives red 64, green 128 and blue 255; the top byte is ignored.
QColor ColorFromRef(uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

// An unset transform counts as the identity, whatever its fields hold.
QTransform ToQTransform(const PrimTransform& t) {
    if (!t.isSet) {
        return {};
    }
    return QTransform(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
}

QTransform ObjectWorldTransform(const PRIM& prim, const PrimTransform& transform, float zoom) {
    return ToQTransform(transform) * QTransform::fromTranslate(static_cast<double>(zoom) * prim.cx,
                                                               static_cast<double>(zoom) * prim.cy);
}

QFont ObjectFont(std::u16string_view face, double pixels, int styleBits) {
    QFont font(platform::mapFontFamily(
        QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()))));
    // Sizes come from files: a damaged one must not ask for an absurd font.
    constexpr double kLargest = 4096.0;
    // Tested for finiteness first, because clamp would let a NaN through to lround. The lower
    // bound of 1 keeps the pixel size positive, as Qt requires.
    const double clamped = std::isfinite(pixels) ? std::clamp(pixels, 1.0, kLargest) : 1.0;
    font.setPixelSize(static_cast<int>(std::lround(clamped)));
    font.setBold((styleBits & FONT_BOLD) != 0);
    font.setItalic((styleBits & FONT_ITALIC) != 0);
    font.setUnderline((styleBits & FONT_UNDERLINE) != 0);
    font.setStrikeOut((styleBits & FONT_STRIKEOUT) != 0);
    return font;
}

QFont CardFont(const CardText& card, float zoom, float points) {
    return ObjectFont(card.FontFace(), PointsToPixels(zoom, points), card.StyleBits());
}

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

ScopedWorldTransform::ScopedWorldTransform(QPainter& painter, const QTransform& local)
    : painter_(painter) {
    painter_.save();
    // Passing true combines the transform with the painter's current one instead of replacing it,
    // so an outer transform still applies.
    painter_.setTransform(local, true);
}

ScopedWorldTransform::~ScopedWorldTransform() {
    painter_.restore();
}

} // namespace folvane
