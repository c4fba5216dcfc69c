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

bool DavEntryLess(const DavEntry& a, const DavEntry& b) {
    if (a.IsCollection() != b.IsCollection()) {
        return a.IsCollection() > b.IsCollection();
    }
    return CompareDavNames(a.name, b.name) < 0;
}

void DavEntryList::SortEntries() {
    std::sort(begin(), end(), DavEntryLess);
}

} // namespace dokubox
