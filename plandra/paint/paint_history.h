#pragma once
// The undo and redo snapshots of one canvas: whole copies of the picture,
// newest at the front, each stack kept to the depth.

#include "plandra/paint/bitmap_dc.h"

#include <deque>
#include <memory>

namespace plandra {

class CPaintHistory {
public:
    // Values of 0 or less become 1; a new depth empties both stacks.
    void SetDepth(int depth);
    int Depth() const { return depth_; }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    // The undo stack goes with the picture made ready for the next save.
    void ClearUndo() {
        undo_.clear();
        ready_.reset();
    }
    void ClearRedo() { redo_.clear(); }

    // Makes the picture of the canvas's size that the next save copies the
    // canvas into, when that save would have to make one: its memory taken
    // and written now, out of the way of the press that saves. Nothing when
    // a snapshot is there to be reused or the canvas is empty.
    void Prepare(const CBitmapDC& canvas);
    bool Prepared() const { return ready_ != nullptr; }
    // Keeps a snapshot of the canvas for an undo; empties the redo stack.
    void Save(const CBitmapDC& canvas);
    // Puts the newest undo snapshot back, keeping the canvas for a redo.
    void Undo(CBitmapDC& canvas);
    void Redo(CBitmapDC& canvas);

private:
    using Stack = std::deque<std::unique_ptr<CBitmapDC>>;

    // A copy of the canvas, made in the given snapshot's bitmap when it has
    // one of the same size.
    static std::unique_ptr<CBitmapDC> Snapshot(const CBitmapDC& canvas,
                                               std::unique_ptr<CBitmapDC> reuse = nullptr);
    void Push(Stack& stack, std::unique_ptr<CBitmapDC> snapshot) const;
    // The snapshot a push would drop from a full stack, to be reused.
    std::unique_ptr<CBitmapDC> TakeOldest(Stack& stack) const;
    // A snapshot a save may copy into: the oldest of a full undo stack, else
    // the oldest redo snapshot (the save empties that stack), else the one
    // prepared.
    bool HasSpare() const;
    std::unique_ptr<CBitmapDC> TakeSpare();
    void Step(CBitmapDC& canvas, Stack& from, Stack& to);

    int depth_ = 1;
    Stack undo_;
    Stack redo_;
    std::unique_ptr<CBitmapDC> ready_; // see Prepare
};

} // namespace plandra
