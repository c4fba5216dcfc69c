#pragma once
// Drops into the client: while something is dragged over the folder tree or
// the file list, whether it may be dropped there and with which effect, the
// drop highlight on the target, and on the drop the items handed to the
// target node (server items copied or moved on the server, local files
// uploaded). Points are in screen coordinates; effects 0 none, 1 copy,
// 2 move, the frame's proposal coming in.

class QMimeData;

namespace dokubox {

class CFolderController;
class CNodeRef;
struct TransferData;

class CDropIn {
public:
    explicit CDropIn(CFolderController& controller) : c(controller) {}

    void OnDragEnter(const QMimeData* data);
    void OnDragOver(int x, int y, int* effect, const QMimeData* data);
    void OnDragLeave();
    void OnDrop(int x, int y, int* effect, const QMimeData* data);

private:
    // The effect of the data over the point and the target it goes to;
    // highlights the target when `highlight`.
    int Decide(int x, int y, int proposed, const TransferData& data, bool highlight,
               CNodeRef* target);
    int Rules(const CNodeRef& target, int proposed, const TransferData& data) const;

    CFolderController& c;
};

} // namespace dokubox
