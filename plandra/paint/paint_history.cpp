/*
 * Undo and redo work on whole copies of the canvas held in two stacks, and a bitmap that a stack
 * gives up is recycled for the next copy. A save pushes onto the undo stack and empties the redo
 * stack; a step pushes the canvas onto one stack and draws the newest snapshot of the other. The
 * spare is taken before the copy that fills it.
 */
#include "plandra/paint/paint_history.h"

namespace plandra {

void CPaintHistory::SetDepth(int depth) {
    // TakeOldest relies on a depth of at least 1: with 0 an empty stack would count as full, and
    // back() would read an empty deque.
    if (depth <= 0)
        depth = 1;
    if (depth == depth_)
        return;
    depth_ = depth;
    ClearUndo();
    ClearRedo();
}

std::unique_ptr<CBitmapDC> CPaintHistory::Snapshot(const CBitmapDC& canvas,
                                                   std::unique_ptr<CBitmapDC> reuse) {
    auto snapshot = reuse ? std::move(reuse) : std::make_unique<CBitmapDC>();
    if (!snapshot->CopyFrom(canvas))
        return nullptr;
    return snapshot;
}

std::unique_ptr<CBitmapDC> CPaintHistory::TakeOldest(Stack& stack) const {
    if (static_cast<int>(stack.size()) < depth_)
        return nullptr;
    std::unique_ptr<CBitmapDC> oldest = std::move(stack.back());
    stack.pop_back();
    return oldest;
}

void CPaintHistory::Push(Stack& stack, std::unique_ptr<CBitmapDC> snapshot) const {
    stack.push_front(std::move(snapshot));
    while (static_cast<int>(stack.size()) > depth_)
        stack.pop_back();
}

bool CPaintHistory::HasSpare() const {
    return ready_ || static_cast<int>(undo_.size()) >= depth_ || !redo_.empty();
}

std::unique_ptr<CBitmapDC> CPaintHistory::TakeSpare() {
    // Snapshots are whole screens: the one a full stack drops, or a redo
    // snapshot that the save empties, takes the new picture.
    std::unique_ptr<CBitmapDC> spare = TakeOldest(undo_);
    if (!spare && !redo_.empty()) {
        spare = std::move(redo_.back());
        redo_.pop_back();
    }
    return spare ? std::move(spare) : std::move(ready_);
}

void CPaintHistory::Prepare(const CBitmapDC& canvas) {
    if (canvas.HasContext() && !HasSpare())
        ready_ = Snapshot(canvas);
}

void CPaintHistory::Save(const CBitmapDC& canvas) {
    if (!canvas.HasContext())
        return;
    auto snapshot = Snapshot(canvas, TakeSpare());
    if (!snapshot)
        return;
    Push(undo_, std::move(snapshot));
    ClearRedo();
}

void CPaintHistory::Step(CBitmapDC& canvas, Stack& from, Stack& to) {
    if (!canvas.HasContext() || from.empty())
        return;
    // The canvas is copied before the blit below overwrites it; if the copy fails, the canvas and
    // the from stack stay as they were. At depth 3 with three entries in to, TakeOldest leaves two
    // and Push makes it three again.
    auto current = Snapshot(canvas, TakeOldest(to));
    if (!current)
        return;
    Push(to, std::move(current));
    const std::unique_ptr<CBitmapDC> previous = std::move(from.front());
    from.pop_front();
    canvas.BitBlt(0, 0, canvas.GetWidth(), canvas.GetHeight(), *previous, 0, 0);
}

void CPaintHistory::Undo(CBitmapDC& canvas) {
    Step(canvas, undo_, redo_);
}

void CPaintHistory::Redo(CBitmapDC& canvas) {
    Step(canvas, redo_, undo_);
}

} // namespace plandra
