#pragma once
// Small drawing helpers the object kinds share: colour references, the
// object's world transform, fonts by face name and point size.

#include "folvane/document/file/geometry.h"
#include "folvane/document/objects/prim.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <string_view>

class QPainter;

namespace folvane {

// The object's untransformed box in its local coordinates at zoom:
// (zoom x -w/2, zoom x -h/2, zoom x w, zoom x h) with integer halves.
QRectF ObjectBox(const PRIM& prim, float zoom);
// A colour reference (red in the low byte, then green, then blue), opaque.
QColor ColorFromRef(uint32_t colorRef);
QTransform ToQTransform(const PrimTransform& transform);
// The object's transform, then a move to its centre at zoom.
QTransform ObjectWorldTransform(const PRIM& prim, const PrimTransform& transform, float zoom);

// Style bits of the object fonts.
enum FontStyleBits : int { FONT_BOLD = 1, FONT_ITALIC = 2, FONT_UNDERLINE = 4, FONT_STRIKEOUT = 8 };
inline int FontStyle(bool bold, bool italic, bool underline, bool strikeout) {
    return (bold ? FONT_BOLD : 0) | (italic ? FONT_ITALIC : 0) | (underline ? FONT_UNDERLINE : 0) |
           (strikeout ? FONT_STRIKEOUT : 0);
}
// The installed family for a Windows face name at a pixel height.
QFont ObjectFont(std::u16string_view face, double pixels, int styleBits);
// Points drawn at zoom: zoom x points x 100 / 72 pixels.
inline double PointsToPixels(float zoom, float points) {
    return static_cast<double>(zoom) * points * 100.0 / 72.0;
}

// Draws in the painter with a world transform, restored on leaving.
class ScopedWorldTransform {
public:
    ScopedWorldTransform(QPainter& painter, const QTransform& local);
    ~ScopedWorldTransform();
    ScopedWorldTransform(const ScopedWorldTransform&) = delete;
    ScopedWorldTransform& operator=(const ScopedWorldTransform&) = delete;

private:
    QPainter& painter_;
};

} // namespace folvane
