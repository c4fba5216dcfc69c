#pragma once
// What the page renderer hands every object's draw operation: the surface,
// the zoom and the flags that decide which marks are drawn.

#include <cstdint>

class QPainter;

namespace folvane {

// The drawing surface and the status of the last drawing call that failed
// (drawing goes on after a failure).
struct RenderTarget {
    QPainter* graphics = nullptr;
    int32_t status = 0;
};

struct DrawParams {
    float zoom = 1.0f;
    // The rotation mode: a selected object shows only its corner grip.
    bool cornerOnly = false;
    // Two or more objects are selected: no object draws handles.
    bool multiple = false;
    // Printing, picture export, thumbnails and the viewer: no selection
    // marks and no editing hints.
    bool output = false;
};

} // namespace folvane
