#pragma once
// The freehand tools' undo state: the picture frame being drawn on and up
// to four pictures of it, newest first, so that three steps can be undone
// and redone; drawing on another frame starts afresh. It also holds the
// scratch picture of resampling. Nothing of it is stored in files. The
// drawing target's gesture keeps it (folvane/editor/rules/page_gesture.h).

#include "folvane/document/geometry/geometry.h"
#include "folvane/document/objects/picture_frame.h"

#include <array>
#include <cstdint>

namespace folvane {

class CanvasBitmapPool;

struct DrawUndoState {
    static constexpr int kSnapshots = 4;

    struct Snapshot {
        PRIM_PICTURE picture;
        uint8_t inUse = 0;
    };
    // The snapshot slots, each with its own bitmap ("slots" is taken by Qt).
    std::array<Snapshot, kSnapshots> snapshots;
    // Indexes into snapshots, newest first; -1 empty.
    std::array<int8_t, kSnapshots> list{-1, -1, -1, -1};
    // The frame drawn on (PRIM_DRAW::Identity), -1 none.
    int32_t target = -1;
    // How many steps the frame's picture lies back from list[0].
    int32_t position = 0;
    PRIM_PICTURE scratchPicture;

    // The five bitmaps of the state.
    void TakeBitmaps(CanvasBitmapPool& pool);
    // No target and no snapshot.
    void Reset();
    // Makes frameId the target (another frame's snapshots are dropped, and
    // so are those a redo could still reach) and pushes a copy of picture,
    // or a 32 x 32 white one without, as the newest snapshot.
    void SetTargetFrame(const PRIM_PICTURE* picture, int32_t frameId);
    // One step back or forward into picture; nothing at either end.
    void Undo(PRIM_PICTURE& picture);
    void Redo(PRIM_PICTURE& picture);
    // The snapshots held.
    int Count() const;
};

// One call of a freehand tool on frame, the undo and redo tools included
// (those act at the press, on the frame the state belongs to): points in
// edit-window coordinates (the page lies 20 pixels in), phase a DRAW_PHASE;
// every stroke that ends with the release leaves a snapshot in undo. A fully
// locked frame is left alone. Returns what PRIM_DRAW::ApplyDrawTool does.
int32_t ApplyFreehandTool(PRIM_DRAW& frame, DrawUndoState& undo, int32_t tool, IntPoint current,
                          int32_t frameId, float zoom, IntPoint previous, IntPoint start,
                          int32_t phase);

} // namespace folvane
