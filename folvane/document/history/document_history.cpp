/*
 * Keeps undo and redo as a list of steps, each a pair of snapshots from before and after a change.
 * Begin takes the first snapshot, and Close takes the second and pushes the step if the content
 * differs; Undo and Redo restore one side of a step and move the cursor. Begin and End calls nest,
 * and ChangeStep pairs them by scope. The cursor is also compared with savedAt_, the position at
 * which the document counts as unmodified, and a changed reset count discards all steps.
 */
#include "folvane/document/history/document_history.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"

#include <unordered_set>

namespace folvane {

namespace {

// The bytes a snapshot's own indexes take (its pieces are the store's).
std::size_t IndexBytes(const Snapshot& snapshot) {
    return sizeof(Snapshot) + snapshot.selection.capacity() +
           snapshot.pages.capacity() * sizeof(PageRecord);
}

std::size_t RecordIndexBytes(const PageRecord& record) {
    return record ? sizeof(PageRecordImage) + record->parts.capacity() * sizeof(Piece) +
                        record->name.capacity() * sizeof(char16_t)
                  : 0;
}

} // namespace

DocumentHistory::DocumentHistory(CPageDocument& document)
    : document_(document), resetCount_(document.resetCount()) {
    // -1 matches no cursor position, so no undo can bring a document that starts out modified back
    // to unmodified.
    savedAt_ = document.modified() ? -1 : 0;
}

DocumentHistory::~DocumentHistory() = default;

// Built on first use and dropped by Clear, so the next one picks up the work folder and painter of
// that moment. An empty folder is passed on empty, and "history" is appended without adding a
// separator.
SnapshotTaker& DocumentHistory::Taker() {
    if (!taker_) {
        const std::string& work = document_.workFolder();
        taker_ = std::make_unique<SnapshotTaker>(document_, work.empty() ? work : work + "history",
                                                 painter_);
    }
    return *taker_;
}

void DocumentHistory::SetThumbnailPainter(SnapshotTaker::ThumbnailPainter painter) {
    painter_ = std::move(painter);
    // The painter is handed over only when a taker is built, so the present taker has to go, and
    // the steps with it.
    Clear();
}

// depth_ is left alone: a change in progress when this runs still has its End to come.
void DocumentHistory::Clear() {
    open_.reset();
    steps_.clear();
    cursor_ = 0;
    taker_.reset();
    savedAt_ = document_.modified() ? -1 : 0;
    resetCount_ = document_.resetCount();
}

void DocumentHistory::Sync() {
    if (document_.resetCount() != resetCount_) {
        Clear();
        return;
    }
    if (!document_.modified()) {
        // An unmodified document marks the present state as the saved one. A step left open must
        // be pushed first so that the cursor counts it: with the cursor at 2, Close makes it 3 and
        // savedAt_ becomes 3. Push sets the modified flag, hence the reset below.
        if (open_ && depth_ == 0) {
            Close();
        }
        savedAt_ = static_cast<long>(cursor_);
        document_.SetModified(false);
    }
}

void DocumentHistory::Open(ChangeReach reach, ChangeKey key) {
    open_ = OpenStep{Taker().Take(reach), reach, key};
}

void DocumentHistory::Close() {
    if (!open_) {
        return;
    }
    OpenStep step = std::move(*open_);
    open_.reset();
    // Without a first snapshot there is nothing to go back to, so the change gets no step.
    if (!step.before.taken) {
        return;
    }
    if (!step.before.pageList && document_.pageCount() != step.before.pageCount) {
        // The page list changed under a change of one page: no step can
        // take that back, and the steps before it no longer fit.
        Clear();
        return;
    }
    Snapshot after = Taker().TakeAfter(step.before);
    if (!after.taken || Snapshot::SameContent(step.before, after)) {
        return;
    }
    Push({std::move(step.before), std::move(after)});
}

void DocumentHistory::Push(Step step) {
    steps_.erase(steps_.begin() + static_cast<long>(cursor_), steps_.end());
    // The steps after the cursor were just erased. If the saved state lay among them it can no
    // longer be reached: saved at 3, undone to 1, then changed gives -1.
    if (savedAt_ > static_cast<long>(cursor_)) {
        savedAt_ = -1;
    }
    steps_.push_back(std::move(step));
    ++cursor_;
    if (steps_.size() > kSteps) {
        steps_.pop_front();
        --cursor_;
        // Dropping the oldest step shifts every position down by one. A saved position of 0
        // becomes -1, as that state has left the list.
        if (savedAt_ >= 0) {
            --savedAt_;
        }
    }
    document_.SetModified(true);
}

void DocumentHistory::Begin(ChangeReach reach, ChangeKey key) {
    if (depth_ > 0) {
        ++depth_;
        // A nested change normally becomes part of the outer step. One that touches the page list
        // needs a first snapshot holding that list, so the narrower step is closed and a new one
        // begins.
        if (reach == ChangeReach::Pages && (!open_ || !open_->before.pageList)) {
            Close();
            Open(reach, key);
        }
        return;
    }
    // Must run before depth_ is raised, because Sync closes an open step only at depth 0.
    Sync();
    ++depth_;
    outerReach_ = reach;
    if (open_) {
        // Keeping the earlier first snapshot merges a run of joining changes on the same page into
        // one step.
        if (open_->reach == reach && open_->key.Joins(key) &&
            open_->before.page == document_.currentPage()) {
            return;
        }
        Close();
    }
    Open(reach, key);
}

void DocumentHistory::End() {
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    // Steps of other kinds stay open after the outermost End, so that a later Begin may join them;
    // otherwise that Begin, Flush, Undo or Redo closes them.
    if (open_ && open_->key.kind == ChangeKey::Kind::Single) {
        Close();
    }
}

void DocumentHistory::Flush() {
    if (depth_ > 0) {
        return;
    }
    Sync();
    Close();
}

// Works only inside a change. The new key decides whether End leaves the step open and which later
// change may join it.
void DocumentHistory::Continue(ChangeKey key) {
    if (depth_ > 0 && open_) {
        open_->key = key;
    }
}

bool DocumentHistory::CanUndo() const {
    if (document_.resetCount() != resetCount_) {
        return false; // another document: its steps go at the next change
    }
    // An open step counts before it is pushed. If its content turns out unchanged, Close drops it
    // and Undo can still return XFILE_STATUS_BAD_VALUE.
    return cursor_ > 0 || (open_ && open_->key.kind != ChangeKey::Kind::Single);
}

bool DocumentHistory::CanRedo() const {
    return document_.resetCount() == resetCount_ && cursor_ < steps_.size();
}

int DocumentHistory::Move(bool back) {
    // Inside a change (a menu of a press), the change so far is a step of
    // its own; the rest of it begins after the move.
    const bool inside = depth_ > 0;
    if (inside) {
        Close();
    } else {
        Sync();
        Close();
    }
    // Checked after Close, which may have pushed a step and erased the redo steps: with 5 steps
    // and the cursor at 3, a pending change leaves 4 steps and the cursor at 4, so Redo has
    // nowhere to go.
    if (back ? cursor_ == 0 : cursor_ == steps_.size()) {
        if (inside) {
            Open(outerReach_, {});
        }
        return XFILE_STATUS_BAD_VALUE;
    }
    const Step& step = back ? steps_[cursor_ - 1] : steps_[cursor_];
    const int status =
        back ? Taker().Restore(step.after, step.before) : Taker().Restore(step.before, step.after);
    if (status != XFILE_STATUS_OK) {
        // After a failed restore the document may match neither snapshot, so no step can be relied
        // on to fit it.
        Clear();
        document_.SetModified(true);
        return status;
    }
    cursor_ = back ? cursor_ - 1 : cursor_ + 1;
    // With savedAt_ at 2, undoing from 3 makes the document unmodified, and undoing once more
    // makes it modified again.
    document_.SetModified(static_cast<long>(cursor_) != savedAt_);
    if (inside) {
        Open(outerReach_, {});
    }
    return XFILE_STATUS_OK;
}

int DocumentHistory::Undo() {
    return Move(true);
}

int DocumentHistory::Redo() {
    return Move(false);
}

DocumentHistory::Footprint DocumentHistory::Measure() const {
    Footprint footprint;
    footprint.steps = steps_.size();
    if (taker_) {
        footprint.memoryBytes = taker_->store().MemoryBytes();
        footprint.diskBytes = taker_->store().DiskBytes();
    }
    // Every record once, however many snapshots share it.
    std::unordered_set<const PageRecordImage*> seen;
    // Attachment images and page records are shared by pointer, so their addresses tell whether
    // they were counted already; each snapshot's own index is added every time.
    std::unordered_set<const AttachmentImage*> seenAttachments;
    const auto add = [&](const Snapshot& snapshot) {
        footprint.memoryBytes += IndexBytes(snapshot);
        if (snapshot.attachments && seenAttachments.insert(snapshot.attachments.get()).second) {
            footprint.memoryBytes += sizeof(AttachmentImage);
        }
        const auto record = [&](const PageRecord& r) {
            if (r && seen.insert(r.get()).second) {
                footprint.memoryBytes += RecordIndexBytes(r);
            }
        };
        record(snapshot.current);
        for (const PageRecord& page : snapshot.pages) {
            record(page);
        }
    };
    for (const Step& step : steps_) {
        add(step.before);
        add(step.after);
    }
    if (open_) {
        add(open_->before);
    }
    return footprint;
}

// A null history turns the whole object into a no-op.
ChangeStep::ChangeStep(DocumentHistory* history, ChangeReach reach, ChangeKey key)
    : history_(history) {
    if (history_ != nullptr) {
        history_->Begin(reach, key);
    }
}

ChangeStep::ChangeStep(const DocumentContext& context, ChangeReach reach, ChangeKey key)
    : ChangeStep(context.history, reach, key) {}

// Ending in the destructor keeps Begin and End paired on early returns too; the history must
// outlive this object.
ChangeStep::~ChangeStep() {
    if (history_ != nullptr) {
        history_->End();
    }
}

} // namespace folvane
