/*
 * Orders WebDAV listings with folders first, then by name, through one comparison shared by single
 * entries and whole lists.
 */
#include "dokubox/server/dav/dav_entry.h"

#include "platform/ascii.h"

#include <algorithm>

namespace dokubox {
int CompareDavNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(platform::toLowerAscii(*a));
        const unsigned char cb = static_cast<unsigned char>(platform::toLowerAscii(*b));
        // Equal zero bytes mean both names ended. A prefix sorts first: "ab" against "ABC" gives 0
        // - 99 = -99.
        if (ca != cb || ca == 0) {
            return static_cast<int>(ca) - static_cast<int>(cb);
        }
    }
}

bool DavListingOrder(bool aIsFolder, const char* aName, bool bIsFolder, const char* bName) {
    if (aIsFolder != bIsFolder) {
        return aIsFolder;
    }
    return CompareDavNames(aName, bName) < 0;
}

bool DavEntryLess(const DavEntry& a, const DavEntry& b) {
    return DavListingOrder(a.IsCollection() != 0, a.name, b.IsCollection() != 0, b.name);
}

void DavEntryList::SortEntries() {
    std::sort(begin(), end(), DavEntryLess);
}

} // namespace dokubox
