#pragma once
// DocumentHistory: the steps of the binder's changes, to take back (元にもどす)
// and do again (やりなおし). Nothing here knows what a command does: every
// place where the user changes the document (a command, a key, a gesture of
// the mouse, a menu pick, a drop) is wrapped in a ChangeStep, which takes a
// snapshot of the document before and after (document_snapshot.h); a step
// whose two snapshots hold the same document is dropped, so a refused or
// cancelled command leaves no step. A step of the page shown keeps that
// page's record; one that may reach other pages (adding, deleting, moving,
// pasting pages, the page size) keeps the whole page list.
//
// Changes of one key that follow one another are one step: the editing of
// one text frame's text (from the double click or Enter that begins it, its
// keys, the caret's moves and the mouse in it), the freehand drawing in one
// picture frame; the step stays open until a change of another key begins
// (a command, a formatting change, a paste), the page is left, the history
// is asked to undo, or Flush.
//
// The saved state is the one the document had when it was last found
// unmodified (after an open, a new document or a save); undoing or redoing
// back to it leaves the document unmodified again. A document opened, made
// anew or imported (CPageDocument::Reset) drops every step.

#include "folvane/document/history/document_snapshot.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

namespace folvane {

class CPageDocument;
struct DocumentContext;

// Which changes make one step together.
struct ChangeKey {
    enum class Kind : uint8_t { Single, Typing, Freehand };
    Kind kind = Kind::Single;
    int32_t slot = -1;

    static ChangeKey Typing(int32_t textFrame) { return {Kind::Typing, textFrame}; }
    static ChangeKey Freehand(int32_t pictureFrame) { return {Kind::Freehand, pictureFrame}; }
    bool Joins(const ChangeKey& next) const {
        return kind != Kind::Single && kind == next.kind && slot == next.slot;
    }
};

class DocumentHistory {
public:
    // At least this many steps are kept; the oldest goes first.
    static constexpr std::size_t kSteps = 100;

    explicit DocumentHistory(CPageDocument& document);
    ~DocumentHistory();
    DocumentHistory(const DocumentHistory&) = delete;
    DocumentHistory& operator=(const DocumentHistory&) = delete;

    // A change may begin and has ended. Begins nest: only the outermost
    // counts, except that a change of the page list inside a change of the
    // page ends the page's step there and begins one of the page list.
    void Begin(ChangeReach reach, ChangeKey key = {});
    void End();
    // Ends an open step of typing or drawing (outside any change).
    void Flush();
    // The change under way begins a run of key (its text is edited, its
    // frame drawn in from here): it stays open for the changes of that key
    // that follow.
    void Continue(ChangeKey key);

    bool CanUndo() const;
    bool CanRedo() const;
    // Puts the document back one step, or forward one step: the page of the
    // step is shown, its selection and the page list as they were. The
    // caller has ended the text and drawing edit modes (which may change
    // the document: that change is the step taken back first) and lays out
    // and refreshes the windows afterwards. An XFILE_STATUS: 1 when there is
    // no step; another failure drops the history.
    int Undo();
    int Redo();
    void Clear();

    // What the history holds: its steps, and the bytes its snapshots keep in
    // memory (pieces and their indexes) and in files.
    struct Footprint {
        std::size_t steps = 0;
        std::size_t memoryBytes = 0;
        std::size_t diskBytes = 0;
    };
    Footprint Measure() const;

    // How the thumbnails of pages put back are drawn (the page list's way);
    // RenderPageThumbnail without one.
    void SetThumbnailPainter(SnapshotTaker::ThumbnailPainter painter);

private:
    struct Step {
        Snapshot before;
        Snapshot after;
    };
    struct OpenStep {
        Snapshot before;
        ChangeReach reach;
        ChangeKey key;
    };
    SnapshotTaker& Taker();
    // A document replaced drops the steps; one found unmodified is the
    // saved state.
    void Sync();
    void Open(ChangeReach reach, ChangeKey key);
    void Close();
    void Push(Step step);
    int Move(bool back);

    CPageDocument& document_;
    std::unique_ptr<SnapshotTaker> taker_;
    SnapshotTaker::ThumbnailPainter painter_;
    std::deque<Step> steps_;
    // Steps before it are done; those from it on can be redone.
    std::size_t cursor_ = 0;
    // The cursor at which the document is as saved; -1 when no step gets
    // back there.
    long savedAt_ = 0;
    std::optional<OpenStep> open_;
    int depth_ = 0;
    ChangeReach outerReach_ = ChangeReach::Page;
    uint32_t resetCount_ = 0;
};

// One change of the document as a scope: Begin when made, End when it goes.
// Without a history (null) it does nothing.
class ChangeStep {
public:
    ChangeStep(DocumentHistory* history, ChangeReach reach, ChangeKey key = {});
    // The history of the document's context.
    ChangeStep(const DocumentContext& context, ChangeReach reach, ChangeKey key = {});
    ~ChangeStep();
    ChangeStep(const ChangeStep&) = delete;
    ChangeStep& operator=(const ChangeStep&) = delete;

private:
    DocumentHistory* history_;
};

} // namespace folvane
