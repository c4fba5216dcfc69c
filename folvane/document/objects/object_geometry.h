#pragma once
// Geometry rules that every object kind shares: a finished drag written into
// a header, the overlap of an object with a rectangle, turning about a pivot,
// a new picture fitted into the page, and the record of a dragged object.

#include "folvane/document/objects/prim.h"

#include <cstdint>

namespace folvane {

// One dragged object (the application keeps 438 of them and an end entry
// whose valid byte is 0). Geometry in surface pixels.
struct TrackerItem {
    uint8_t valid = 0;
    int32_t cx = 0, cy = 0, width = 0, height = 0;
    IntPoint points[4]{};
    int32_t kind = PRIM_KIND_NONE;
    int32_t shapeType = 0;
    int32_t slot = 0;
    PrimTransform transform;
    int32_t startCx = 0, startCy = 0, startWidth = 0, startHeight = 0;
    float spare = 0;
    float angle = 0;
};

// Turns an object's transform by degrees and, with a pivot, its centre
// about the pivot in the same direction. Locked objects stay.
void RotatePrim(PRIM& prim, PrimTransform& transform, float degrees, const FloatPoint* pivot);

// Shrinks and centres rect (centre form) so that a new picture fits the
// page with 15 pixels to spare on each side; true when it changed.
bool FitRectIntoPage(int32_t pageWidth, int32_t pageHeight, IntRect& rect);

} // namespace folvane
