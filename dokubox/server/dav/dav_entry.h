#pragma once
// The fixed listing record of one WebDAV resource and the list of them.

#include <cstdint>
#include <vector>

namespace dokubox {

// WebDAV status codes returned by every operation of CDavSession.
enum DavStatus : int {
    kDavOk = 0,
    kDavNotFound = 1,
    kDavFailed = -1,
    kDavBadUrl = -2,
    kDavLocalUnreadable = -3, // PutFile: the local file cannot be read
    kDavAuthRefused = -5,
    kDavInsufficientStorage = -6,
    kDavLocked = -7,
};

struct DavEntry {
    static constexpr std::uint32_t FlagCollection = 1u;
    static constexpr std::uint32_t FlagTemplate = 2u;
    static constexpr std::size_t kTextSize = 260; // name and author, NUL included

    // Seconds since 1970 plus 32400 (the server's nine-hour shift).
    std::uint32_t creationTime = 0;
    std::uint32_t modifiedTime = 0;
    std::uint32_t flags = 0;
    std::int64_t size = 0;       // bytes; never below 0
    char name[kTextSize] = {};   // last path element, code page 932
    char author[kTextSize] = {}; // decoded "auther" property, code page 932

    int IsCollection() const { return (flags & FlagCollection) ? 1 : 0; }
    int IsTemplate() const { return (flags & FlagTemplate) ? 1 : 0; }
};

// Folders first, then by name comparing bytes with ASCII letters folded to
// lower case. True when a sorts before b.
bool DavListingOrder(bool aIsFolder, const char* aName, bool bIsFolder, const char* bName);
bool DavEntryLess(const DavEntry& a, const DavEntry& b);
// The name order of that sort: <0, 0 or >0.
int CompareDavNames(const char* a, const char* b);

class DavEntryList : public std::vector<DavEntry> {
public:
    using std::vector<DavEntry>::vector;
    void SortEntries();
};

} // namespace dokubox
