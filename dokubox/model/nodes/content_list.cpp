/*
 * Holds one listing in the array of its record kind, plus a vector of positions that gives the
 * visible order. Each setter clears everything before it fills its array, so one kind at most is
 * present. The getters turn a visible index into an array position through Slot, and Sort
 * rearranges the positions while the records stay where they are.
 */
#include "dokubox/model/nodes/content_list.h"

#include "dokubox/server/util/display_text.h"
#include "platform/collate.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace dokubox {

namespace {

// Builds the listing order: three records give 0, 1, 2.
template <typename Array> std::vector<std::size_t> AllPositions(const Array& array) {
    std::vector<std::size_t> positions(array.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    return positions;
}

} // namespace

// Resets the failure status too, so a setter called after a failed listing also wipes the old
// error.
void CContentList::Clear() {
    kind = CONTENT_EMPTY;
    davEntries.clear();
    folderKinds.clear();
    binderEntries.clear();
    resourceRoomItems.clear();
    items.clear();
    failureStatus = 0;
}

// Clear has to come first, since it would wipe the new kind and records. A fresh fill is in
// listing order again, whatever Sort did before.
void CContentList::SetFolderKinds(const std::vector<FolderKindInfo>& records) {
    Clear();
    kind = CONTENT_FOLDER_KINDS;
    folderKinds = records;
    items = AllPositions(folderKinds);
}

void CContentList::SetDavEntries(const DavEntryList& entries) {
    Clear();
    kind = CONTENT_DAV_ENTRIES;
    davEntries = entries;
    items = AllPositions(davEntries);
}

void CContentList::SetBinderEntries(const std::vector<BinderEntry>& entries) {
    Clear();
    kind = CONTENT_BINDER_ENTRIES;
    binderEntries = entries;
    items = AllPositions(binderEntries);
}

void CContentList::SetResourceRoomItems(const std::vector<ResourceRoomItem>& records) {
    Clear();
    kind = CONTENT_RESOURCE_ROOM_ITEMS;
    resourceRoomItems = records;
    items = AllPositions(resourceRoomItems);
}

// With positions 2, 0, 1 after a sort, index 0 gives slot 2. A wrong kind or an index outside the
// list gives -1, which the getters turn into null.
std::ptrdiff_t CContentList::Slot(int index, CONTENT_KIND wanted) const {
    if (kind != wanted || index < 0 || index >= GetCount()) {
        return -1;
    }
    return static_cast<std::ptrdiff_t>(items[static_cast<std::size_t>(index)]);
}

const FolderKindInfo* CContentList::GetFolderKind(int index) const {
    const std::ptrdiff_t slot = Slot(index, CONTENT_FOLDER_KINDS);
    return slot < 0 ? nullptr : &folderKinds[static_cast<std::size_t>(slot)];
}

const DavEntry* CContentList::GetDavEntry(int index) const {
    const std::ptrdiff_t slot = Slot(index, CONTENT_DAV_ENTRIES);
    return slot < 0 ? nullptr : &davEntries[static_cast<std::size_t>(slot)];
}

const BinderEntry* CContentList::GetBinderEntry(int index) const {
    const std::ptrdiff_t slot = Slot(index, CONTENT_BINDER_ENTRIES);
    return slot < 0 ? nullptr : &binderEntries[static_cast<std::size_t>(slot)];
}

const ResourceRoomItem* CContentList::GetResourceRoomItem(int index) const {
    const std::ptrdiff_t slot = Slot(index, CONTENT_RESOURCE_ROOM_ITEMS);
    return slot < 0 ? nullptr : &resourceRoomItems[static_cast<std::size_t>(slot)];
}

// Each getter checks the index, so a bad one leaves the switch and gives the empty name.
std::string CContentList::GetItemName(int index) const {
    switch (kind) {
    case CONTENT_FOLDER_KINDS:
        if (const FolderKindInfo* record = GetFolderKind(index)) {
            return record->name;
        }
        break;
    case CONTENT_DAV_ENTRIES:
        if (const DavEntry* entry = GetDavEntry(index)) {
            return std::string(std::string_view(entry->name));
        }
        break;
    case CONTENT_BINDER_ENTRIES:
        if (const BinderEntry* entry = GetBinderEntry(index)) {
            return std::string(std::string_view(entry->davEntry.name));
        }
        break;
    case CONTENT_RESOURCE_ROOM_ITEMS:
        if (const ResourceRoomItem* item = GetResourceRoomItem(index)) {
            return item->folder;
        }
        break;
    case CONTENT_EMPTY:
        break;
    }
    return {};
}

bool CContentList::IsItemFolder(int index) const {
    switch (kind) {
    case CONTENT_FOLDER_KINDS:
        // These records carry no folder mark of their own: each one that exists counts as a
        // folder.
        return GetFolderKind(index) != nullptr;
    case CONTENT_DAV_ENTRIES:
        if (const DavEntry* entry = GetDavEntry(index)) {
            return entry->IsCollection() != 0;
        }
        break;
    case CONTENT_BINDER_ENTRIES:
        if (const BinderEntry* entry = GetBinderEntry(index)) {
            return entry->davEntry.IsCollection() != 0;
        }
        break;
    case CONTENT_RESOURCE_ROOM_ITEMS:
        if (const ResourceRoomItem* item = GetResourceRoomItem(index)) {
            return item->isFolder != 0;
        }
        break;
    case CONTENT_EMPTY:
        break;
    }
    return false;
}

void CContentList::Sort() {
    if (kind != CONTENT_DAV_ENTRIES && kind != CONTENT_RESOURCE_ROOM_ITEMS) {
        return;
    }
    // One sort key per name, made once: the collation of a large folder
    // would otherwise convert and compare both names at every comparison.
    // Names that collate level by LevelNamesLess, as the nodes are sorted.
    const auto name = [&](std::size_t position) {
        return kind == CONTENT_DAV_ENTRIES ? std::string_view(davEntries[position].name)
                                           : std::string_view(resourceRoomItems[position].folder);
    };
    // Keys are stored by array position, not by visible index, because the comparison below is
    // handed the values in items, which are positions.
    std::vector<std::string> keys(kind == CONTENT_DAV_ENTRIES ? davEntries.size()
                                                              : resourceRoomItems.size());
    for (const std::size_t position : items) {
        keys[position] = platform::sortKey(name(position));
    }
    // Only items moves: records "b" and "a" turn positions 0, 1 into 1, 0, so index 0 now gives
    // "a". Record pointers taken earlier stay valid, but their visible index may have changed.
    std::sort(items.begin(), items.end(), [&](std::size_t a, std::size_t b) {
        return keys[a] != keys[b] ? keys[a] < keys[b] : LevelNamesLess(name(a), name(b));
    });
}

} // namespace dokubox
