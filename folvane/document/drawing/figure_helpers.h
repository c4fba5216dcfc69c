#pragma once
// Helpers of the kinds drawn as outlines (balloons and shapes): their pens
// and the small squares of their point handles.

#include "folvane/document/objects/prim.h"

#include <QPen>
#include <QPointF>

#include <cstdint>

class QPainter;

namespace folvane {

// An opaque pen of a colour reference; flat ends and mitred corners, as the
// binder's outlines have always been drawn.
QPen OutlinePen(uint32_t colorRef, double width);
// The pen of the selection marks of prim.
QPen SelectionPen(const PRIM& prim, double width);
// The closed outline of the 6 x 6 square around centre.
void DrawMarkSquare(QPainter& graphics, QPointF centre);

} // namespace folvane
