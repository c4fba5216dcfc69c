#pragma once
// The children of a node as its listing gives them: one of four record kinds,
// in listing order, with an order of their own (items) that Sort rearranges.

#include "dokubox/model/core/folder_kind_info.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/script_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dokubox {

enum CONTENT_KIND {
    CONTENT_EMPTY = 0,
    CONTENT_FOLDER_KINDS = 1,        // FolderKindInfo: children of a place of the client
    CONTENT_DAV_ENTRIES = 2,         // DavEntry: a WebDAV folder listing
    CONTENT_BINDER_ENTRIES = 3,      // BinderEntry: a binder box listing
    CONTENT_RESOURCE_ROOM_ITEMS = 4, // ResourceRoomItem: a resource-room search
};

// One entry of a binder box listing.
struct BinderEntry {
    std::string folderUrl; // the listed folder's URL, ending in "/"
    std::string name;
    std::string author;
    std::uint32_t creationTime = 0; // seconds since 1970
    std::uint32_t isTemplate = 0;   // 1 for a template
    DavEntry davEntry;
};

class CContentList {
public:
    void Clear();
    void SetFolderKinds(const std::vector<FolderKindInfo>& records);
    void SetDavEntries(const DavEntryList& entries);
    void SetBinderEntries(const std::vector<BinderEntry>& entries);
    void SetResourceRoomItems(const std::vector<ResourceRoomItem>& items);

    CONTENT_KIND GetKind() const { return kind; }
    int GetCount() const { return static_cast<int>(items.size()); }
    // Null unless the list has that kind and 0 <= index < count.
    const FolderKindInfo* GetFolderKind(int index) const;
    const DavEntry* GetDavEntry(int index) const;
    const BinderEntry* GetBinderEntry(int index) const;
    const ResourceRoomItem* GetResourceRoomItem(int index) const;
    // The name an existing child's key is matched with; "" out of range.
    std::string GetItemName(int index) const;
    bool IsItemFolder(int index) const;
    // WebDAV entries and resource-room items ascending by name under the
    // locale collation, names it takes as level by LevelNamesLess; the
    // other kinds keep their order.
    void Sort();
    // Why a listing failed: the negative status of its request; 0 until set.
    void SetFailureStatus(int status) { failureStatus = status; }
    int GetFailureStatus() const { return failureStatus; }

private:
    // Position of item `index` in the array of the current kind, or -1.
    std::ptrdiff_t Slot(int index, CONTENT_KIND wanted) const;

    CONTENT_KIND kind = CONTENT_EMPTY;
    DavEntryList davEntries;
    std::vector<FolderKindInfo> folderKinds;
    std::vector<BinderEntry> binderEntries;
    std::vector<ResourceRoomItem> resourceRoomItems;
    std::vector<std::size_t> items; // positions in the current kind's array
    int failureStatus = 0;
};

} // namespace dokubox
