#include "dokubox/server/dav/dav_entry.h"

#include <algorithm>

namespace dokubox {
namespace {

unsigned char FoldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

int CompareDavNames(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = FoldAscii(static_cast<unsigned char>(*a));
        const unsigned char cb = FoldAscii(static_cast<unsigned char>(*b));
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
