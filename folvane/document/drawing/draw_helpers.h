#pragma once
// Small drawing helpers the object kinds share: colour references, the
// object's world transform, fonts by face name and point size, the text of
// the cards.

#include "folvane/document/geometry/geometry.h"
#include "folvane/document/objects/card_text.h"
#include "folvane/document/objects/prim.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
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

// The installed family for a Windows face name at a pixel height, in the
// styles of FontStyleBits (card_text.h).
QFont ObjectFont(std::u16string_view face, double pixels, int styleBits);
// Points drawn at zoom: zoom x points x 100 / 72 pixels.
inline double PointsToPixels(float zoom, float points) {
    return static_cast<double>(zoom) * points * 100.0 / 72.0;
}
// The text of a peel seal or a balloon in its face and styles, points in
// size at zoom.
QFont CardFont(const CardText& card, float zoom, float points);
// What an empty seal, balloon or text frame shows in the editor; the grey
// of the cards' (ARGB).
inline constexpr std::u16string_view kEmptyTextHint = u"ダブルクリックで\n文字が入力できます";
inline constexpr uint32_t kEmptyCardHintArgb = 0xFF7A7A7A;
QString ToQString(std::u16string_view text);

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
