#pragma once
// Server items leaving the client, dragged onto another program or copied
// to the clipboard. The items travel in the client's formats at once; the
// platform's file list ("text/uri-list") names local copies, which are
// downloaded only when they are wanted:
// - a drag: when the button is released over a target that takes the drop,
//   before the target gets it, unless the target asked for one of the
//   client's own formats last (the binder fetches the items itself);
// - the clipboard: when another program asks for the file list; a copy
//   none of whose files came hands over no data, and the next request
//   downloads afresh.
// Until the copies are there the file list is offered but holds nothing.

#include "dokubox/server/scripts/script_records.h"

#include <QMimeData>
#include <cstdint>
#include <string>
#include <vector>

class QObject;

namespace dokubox {

class CFolderController;
class CNodeList;

// The one drag out (or copy to the clipboard) under way.
struct DragOutState {
    int dataReady = 0;                   // the local copies are there
    QString askedFormat;                 // the MIME type the target asked for last
    std::vector<IdNameRecord> items;     // id = NODE_KIND, name = server URL
    std::vector<std::string> localPaths; // of the copies, UTF-8
    std::uint64_t generation = 0;        // which drag or copy the state belongs to
};

// What a drag or a clipboard copy offers.
class CDragOutMimeData : public QMimeData {
    Q_OBJECT
public:
    // renderOnRequest: the clipboard's form, which downloads when the file
    // list is asked for.
    CDragOutMimeData(CFolderController& controller, bool renderOnRequest);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    bool MadeBy(const CFolderController& controller) const { return &c == &controller; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    CFolderController& c;
    std::uint64_t generation;
    bool renderOnRequest;
};

class CDragOut {
public:
    explicit CDragOut(CFolderController& controller) : c(controller) {}

    DragOutState& State() { return state; }
    // Empties the state for a new drag or copy (a copy of an earlier one is
    // never named again).
    void Reset();

    // Drags the nodes out of `source` (the pane's widget); the drop effect
    // (0 none, 1 copy, 2 move) through `effect`. No drag outside mode 0
    // (true); false when a node has no server URL.
    bool BeginDrag(QObject* source, const CNodeList& nodes, int* effect);
    // The items' records and their folder; false when a node may not be
    // copied.
    bool CollectItems(const CNodeList& nodes, bool needCopy, std::string* sourcePath,
                      std::vector<std::string>* titles);
    // Downloads the items unless the target asked for a format of the
    // client's own last; then the data are ready.
    void RenderDragData();

private:
    CFolderController& c;
    DragOutState state;
    std::uint64_t generations = 0;
    bool rendering = false; // a download under way answers nothing else
};

} // namespace dokubox
