#pragma once
// What a drag of the page edit window makes of each dragged object while
// the mouse moves: the rotation (with Shift in steps of 30 degrees from the
// object's corner), the move, the edge and corner resizes (with Shift
// keeping the start proportions) and the control points of shapes and
// balloon tails. Points are in window coordinates, the page 20 pixels in;
// the objects' centres stay where a resize found them, the page's
// ApplyTrackerItems keeps the opposite side in place.

#include "folvane/document/objects/object_geometry.h"

#include <cstdint>

namespace folvane {

// What an item remembers of the press that started the drag.
struct DragStart {
    // The press in window coordinates.
    FloatPoint press;
    // The angle from the object's centre to the press, in degrees.
    float angle = 0;
    // The press point in the object's own axes, relative to its centre.
    FloatPoint pressLocal;
    // The points of the item at the press.
    IntPoint points[4]{};
};

// Which dimension leads a Shift corner drag, fixed by its first move.
enum class AspectAxis { None, Width, Height };

// Fills start for item and a drag from the window point press.
void BeginItemDrag(const TrackerItem& item, FloatPoint press, DragStart& start);

// The item dragged (hit 2 to 15) to the window point at. axis is the drag's
// aspect axis, set by the first Shift corner move.
void DragItem(TrackerItem& item, DragStart& start, int32_t hit, FloatPoint at, bool shift,
              AspectAxis& axis);

// A window point as a point of an object turned by transform about origin
// (page pixels), the window showing the page 20 pixels in at zoom.
void WindowToObjectPoint(const PrimTransform& transform, FloatPoint windowPoint, FloatPoint& result,
                         float originX, float originY, float zoom);

// Degrees as the editor measures them: atan2 times 360 / 6.283184.
float DragDegrees(float dy, float dx);

} // namespace folvane
