#pragma once
// Copy and paste through the system clipboard: server items copied in the
// client are pasted onto a folder of the same school server, where the
// target node copies them on the server; files copied in another program
// (the platform's file list) are uploaded into it.

#include <string>
#include <vector>

namespace dokubox {

class CFolderController;
class CFolderNode;
class CNodeList;
class CNodeRef;
struct TransferData;

class CClipboardOps {
public:
    explicit CClipboardOps(CFolderController& controller) : c(controller) {}
    // Takes this window's copy off the clipboard: its data is made by the
    // controller, which goes with it.
    ~CClipboardOps();
    CClipboardOps(const CClipboardOps&) = delete;
    CClipboardOps& operator=(const CClipboardOps&) = delete;

    // Puts the nodes on the clipboard (items, their folder and, when the
    // first is a binder document, the titles). False, with the clipboard
    // left as it was, when a node may not be copied; true for no nodes.
    bool CopySelection(const CNodeList& nodes);
    // Pastes the clipboard into the paste target, with its refusals:
    // "コピー元とコピー先が同じです", "生徒は貼り付けできません。",
    // "コピーは許可されていません" (also for an item on another server).
    bool Paste();
    // Whether the clipboard offers items the client pastes.
    bool CanPaste() const;
    // Whether a paste onto the paste target would be accepted.
    bool CanPasteHere() const;
    // The node a paste goes to: of the pane under the mouse pointer, else of
    // the one with the keyboard focus; in the tree its selected node, in
    // the list the first selected item when it is a folder (none when it is
    // a file) or, without a selection, the folder the list shows.
    CFolderNode* GetPasteTargetNode() const;

    // Where the items of the last paste or drop came from: the binder titles
    // that came with them (in item order; kept when the data bring none) and
    // the server folder they came from (empty when the data name none). The
    // drop into the client keeps them here too.
    const std::vector<std::string>& GetPasteTitles() const { return pasteTitles; }
    void SetPasteTitles(std::vector<std::string> titles) { pasteTitles = std::move(titles); }
    const std::string& GetPasteSourcePath() const { return pasteSourcePath; }
    void SetPasteSourcePath(std::string path) { pasteSourcePath = std::move(path); }

private:
    // The refusal text when the items may not go to the target, else null.
    const char* Refusal(const CNodeRef& target, const TransferData& data) const;

    CFolderController& c;
    std::vector<std::string> pasteTitles;
    std::string pasteSourcePath;
};

} // namespace dokubox
