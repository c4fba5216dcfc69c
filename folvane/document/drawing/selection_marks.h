#pragma once
// The marks of a selected object: its frame and its handles, in the colour
// of its group and lock.

#include "folvane/document/objects/prim.h"

#include <cstdint>

class QPainter;

namespace folvane {

// The colour of the selection marks (ARGB): magenta for a grouped object,
// else red, fainter the stronger the lock.
uint32_t SelectionArgb(const PRIM& prim);
// The frame at zoom in the object's local coordinates, and its handles.
void DrawSelectionFrame(QPainter& graphics, const PRIM& prim, float zoom, bool cornerOnly,
                        bool multiple);
// The handles only: none when multiple, the rotation grip alone with
// cornerOnly.
void DrawHandles(QPainter& graphics, const PRIM& prim, float zoom, bool cornerOnly, bool multiple);

} // namespace folvane
