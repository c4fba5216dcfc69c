/*
 * Keeps snapshots of one frame's picture so that freehand strokes can be undone and redone. The
 * list holds snapshot indices, newest first, with -1 for an empty place, and position tells how
 * many steps back the picture stands. ApplyFreehandTool records the picture after a finished
 * stroke, so list[0] then equals what is shown. The picture before the first stroke must therefore
 * be recorded with SetTargetFrame beforehand, or Undo finds nothing older.
 */
#include "folvane/document/editing/draw_undo.h"

namespace folvane {

void DrawUndoState::TakeBitmaps(CanvasBitmapPool& pool) {
    for (Snapshot& slot : snapshots) {
        slot.picture.TakeBitmap(&pool);
    }
    scratchPicture.TakeBitmap(&pool);
}

void DrawUndoState::Reset() {
    target = -1;
    list.fill(-1);
    for (Snapshot& slot : snapshots) {
        // Only the slot is released; its picture stays until the slot is used again.
        slot.inUse = 0;
    }
    position = 0;
}

void DrawUndoState::SetTargetFrame(const PRIM_PICTURE* picture, int32_t frameId) {
    const auto drop = [this](int8_t& entry) {
        if (entry >= 0) {
            snapshots[static_cast<std::size_t>(entry)].inUse = 0;
        }
        entry = -1;
    };
    // History belongs to one frame, so another id discards it all.
    if (frameId != target) {
        for (int8_t& entry : list) {
            drop(entry);
        }
    }
    // The pictures a redo could still reach go first.
    for (int i = 0; i < position && i < kSnapshots; ++i) {
        drop(list[static_cast<std::size_t>(i)]);
    }
    // Closes the gaps the drops left. With list d, c, b, a and position 2, d and c are gone, b and
    // a move to the front, and the new snapshot ends up before them.
    std::array<int8_t, kSnapshots> kept{-1, -1, -1, -1};
    std::size_t n = 0;
    for (const int8_t entry : list) {
        if (entry >= 0) {
            kept[n++] = entry;
        }
    }
    list = kept;
    // Must precede the shift and the search below: with a full history this releases the slot the
    // new snapshot takes.
    drop(list[3]); // the oldest falls out
    list[3] = list[2];
    list[2] = list[1];
    list[1] = list[0];
    list[0] = -1;
    for (std::size_t s = 0; s < snapshots.size(); ++s) {
        if (!snapshots[s].inUse) {
            snapshots[s].inUse = 1;
            list[0] = static_cast<int8_t>(s);
            if (picture) {
                PRIM_PICTURE::Copy(snapshots[s].picture, *picture);
            } else {
                // Without a picture the snapshot is a white one of 32 x 32.
                snapshots[s].picture.FillWhite(32, 32);
            }
            break;
        }
    }
    position = 0;
    target = frameId;
}

// Copies the next older snapshot and moves one step back; at the oldest, the picture and position
// stay as they are.
void DrawUndoState::Undo(PRIM_PICTURE& picture) {
    for (int i = position + 1; i < kSnapshots; ++i) {
        const int8_t entry = list[static_cast<std::size_t>(i)];
        if (entry >= 0) {
            PRIM_PICTURE::Copy(picture, snapshots[static_cast<std::size_t>(entry)].picture);
            if (position < kSnapshots - 1) {
                ++position;
            }
            return;
        }
    }
}

void DrawUndoState::Redo(PRIM_PICTURE& picture) {
    for (int i = position - 1; i >= 0; --i) {
        const int8_t entry = list[static_cast<std::size_t>(i)];
        if (entry >= 0) {
            PRIM_PICTURE::Copy(picture, snapshots[static_cast<std::size_t>(entry)].picture);
            if (position != 0) {
                --position;
            }
            return;
        }
    }
}

int DrawUndoState::Count() const {
    int n = 0;
    for (const int8_t entry : list) {
        n += entry >= 0 ? 1 : 0;
    }
    return n;
}

int32_t ApplyFreehandTool(PRIM_DRAW& frame, DrawUndoState& undo, int32_t tool, IntPoint current,
                          int32_t frameId, float zoom, IntPoint previous, IntPoint start,
                          int32_t phase) {
    if (frame.prim.lock == LOCK_FULL) {
        return 0; // a move lock does not stop drawing
    }
    if (tool == DRAW_TOOL_UNDO || tool == DRAW_TOOL_REDO) {
        // Acting on the press alone makes one click one step, and a frame other than the target is
        // left untouched.
        if (phase == DRAW_PHASE_PRESS && undo.target == frameId) {
            if (tool == DRAW_TOOL_UNDO) {
                undo.Undo(frame.picture);
            } else {
                undo.Redo(frame.picture);
            }
        }
        return 0;
    }
    const int32_t result =
        frame.ApplyDrawTool(undo.scratchPicture, tool, current, zoom, previous, start, phase);
    // Recorded on release, so a whole stroke is a single undo step.
    if (phase == DRAW_PHASE_RELEASE && PRIM_DRAW::ChangesPicture(tool)) {
        undo.SetTargetFrame(&frame.picture, frameId);
    }
    return result;
}

} // namespace folvane
