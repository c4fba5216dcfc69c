#pragma once
// What the controller and the nodes need of the folder client's views. The
// shell's tree and list panes implement these; tests use fakes.
//
// Ownership contract:
// - IFolderTreeView owns every node inserted into it and destroys a node
//   when its item is deleted (DeleteItem, or the tree's own destruction).
// - IFileListView owns nothing. The nodes it shows that are not folders are
//   owned by the controller's list pane (CListPane::Adopt) and are
//   destroyed by CListPane::Clear; folder nodes shown in the
//   list belong to the tree. A view should keep a CNodeRef per item, which
//   turns empty when a tree refresh destroys a folder node it still shows.

#include "dokubox/server/scripts/script_records.h"
#include "dokubox/server/wait/client_boxes.h"
#include "dokubox/server/wait/job_progress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dokubox {

class CFolderNode;

// An item of the folder tree; kNoTreeItem for none. The tree chooses the values.
using TreeItem = std::uint64_t;
inline constexpr TreeItem kNoTreeItem = 0;

class IFolderTreeView {
public:
    virtual ~IFolderTreeView() = default;

    // Appends an item for the node as the last child of `parent` (kNoTreeItem:
    // top level), stores the item in the node (SetTreeItem) and takes the
    // node. Text, icons and the expand button come from the node on demand.
    // kNoTreeItem when the item could not be made; the node is then destroyed.
    virtual TreeItem InsertNode(TreeItem parent, std::unique_ptr<CFolderNode> node) = 0;
    // Deletes the item with its subtree and destroys their nodes.
    virtual bool DeleteItem(TreeItem item) = 0;
    virtual CFolderNode* GetItemNode(TreeItem item) const = 0;
    virtual TreeItem GetParentItem(TreeItem item) const = 0;
    virtual TreeItem GetFirstChildItem(TreeItem item) const = 0;
    virtual TreeItem GetNextSiblingItem(TreeItem item) const = 0;
    virtual TreeItem GetSelectedItem() const = 0;
    // A selection made by the program: the view refreshes nothing itself.
    virtual void SelectItem(TreeItem item) = 0;
    virtual void ExpandItem(TreeItem item) = 0;
    virtual void Invalidate(bool eraseBackground) = 0;
    virtual bool HasFocus() const = 0;
    // The node under a point in client coordinates; null when none.
    virtual CFolderNode* NodeFromPoint(int x, int y) const = 0;
    // Whether a point in screen coordinates lies in the tree's window.
    virtual bool IsPointInside(int x, int y) const = 0;
    // A point in screen coordinates into the tree's client coordinates.
    virtual void ScreenToClient(int& x, int& y) const = 0;
    // The item that shows a drop would go to it; kNoTreeItem for none.
    virtual void SetDropHighlightItem(TreeItem item) = 0;

    CFolderNode* GetSelectedNode() const { return GetItemNode(GetSelectedItem()); }
};

// Column layouts of the file list.
enum LIST_COLUMN_MODE {
    LIST_COLUMNS_FILES = 0,         // 名前, サイズ, 種類, 更新日時
    LIST_COLUMNS_RESOURCE_ROOM = 1, // タイトル, 登録者, 登録日時
    LIST_COLUMNS_BINDER = 2,        // タイトル, 作成者, 作成日時, ひな型
};

// Image sources of the file list.
enum LIST_IMAGE_SOURCE {
    LIST_IMAGES_FILE_TYPES = 0, // the file-type icons (CSystemImageList)
    LIST_IMAGES_NODE_ICONS = 1, // the controller's node icons
};

class IFileListView {
public:
    virtual ~IFileListView() = default;

    // Removes every item. Destroys no node: use CListPane::Clear.
    virtual void ClearItems() = 0;
    // Appends an item that shows the node (texts and image on demand from the
    // node); the item index, or -1 when the list refused it.
    virtual int InsertNode(CFolderNode* node) = 0;
    // Sorts ascending by column 0 and remembers that sort.
    virtual void SortByName() = 0;
    // -1 before the first layout is set.
    virtual int GetColumnMode() const = 0;
    // Replaces the columns with the layout of `mode` (0 to 2); called by the
    // controller after it has cleared the list.
    virtual void SetColumns(int mode) = 0;
    virtual int GetImageSource() const = 0;
    virtual void SetImageSource(int source) = 0;
    virtual int GetItemCount() const = 0;
    // Null for an index that has no item (also -1) or whose node is gone.
    virtual CFolderNode* GetItemNode(int index) const = 0;
    // The first item whose text is exactly `text` ignoring ASCII case; -1.
    virtual int FindItem(const std::string& text) const = 0;
    // Gives the list the focus and opens the label editor on the item.
    virtual void EditLabel(int index) = 0;
    // -1 when nothing is selected.
    virtual int GetFirstSelectedItem() const = 0;
    virtual bool HasFocus() const = 0;
    // The node under a point in client coordinates; the current folder when
    // no item is there.
    virtual CFolderNode* NodeFromPoint(int x, int y) const = 0;
    virtual bool IsPointInside(int x, int y) const = 0;
    virtual void ScreenToClient(int& x, int& y) const = 0;
    // Moves the drop highlight to the item; an invalid index only removes it.
    virtual void SetDropHighlight(int index) = 0;
};

// The splitter that holds the tree (left) and the list (right).
class IPaneSplitter {
public:
    virtual ~IPaneSplitter() = default;
    virtual bool IsRightPaneAlone() const = 0;
    virtual void SetRightPaneAlone(bool alone) = 0;
};

// The toolbar whose buttons follow the command states.
class ICommandToolbar {
public:
    virtual ~ICommandToolbar() = default;
    virtual void EnableCommand(int commandId, bool enabled) = 0;
};

// A pane that scrolls while something is dragged near its edges.
class IDragScrollTarget {
public:
    enum ScrollStep { LineUp, LineDown, ColumnLeft, ColumnRight };
    virtual ~IDragScrollTarget() = default;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void Scroll(ScrollStep step) = 0;
};

// The main frame, as the controller sees it: the window that owns the
// client's message boxes (with its caption) and the dialogs of its jobs and
// server calls, and whose painting a merge of many tree and list changes
// holds back so that it paints once.
class IFrameWindow : public IJobRunner, public IClientBoxes {
public:
    // True when painting was on and is now held back.
    virtual bool HoldPainting() = 0;
    virtual void ResumePainting() = 0;
    // Runs the properties dialog of the node modally over the active window;
    // 1 when the user changed something (a rename or the template mark), 2
    // otherwise.
    virtual int ShowProperties(CFolderNode* node, bool fromFileList) = 0;
    // What the shell does with a file the user opens: shows it (mode 0) or
    // hands it over to the program that started the client (other modes).
    // Without a shell nothing happens.
    virtual bool OpenServerFile(CFolderNode* /*node*/) { return false; }
    virtual bool HandOverSelectedFile(CFolderNode* /*node*/) { return false; }
    // The resource room's registration settings ("資料室の登録設定"), modal
    // over the frame. items: id = NODE_KIND (0 for a local file or folder),
    // name = server URL or local path; titles: the binder titles that came
    // with the paste, in item order. 1 when the user completed the settings:
    // `records` and `keywordTexts` then hold one entry per item (perFile
    // true) or one for the whole group (perFile false). 2 when the user
    // cancelled or the items cannot be registered; the lists are then not
    // used. Without a shell nothing is registered.
    virtual int RunRegisterFlow(const std::vector<IdNameRecord>& /*items*/,
                                const std::vector<std::string>& /*titles*/,
                                std::vector<ResourceRoomItem>& /*records*/,
                                std::vector<std::string>& /*keywordTexts*/, bool& /*perFile*/) {
        return 2;
    }
};

} // namespace dokubox
