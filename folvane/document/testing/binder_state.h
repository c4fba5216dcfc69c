#pragma once
// The state of an open binder as bytes, read without changing it: the page
// shown as its record (the bytes its page file gets), the other pages as
// their page files hold them, the names of the page list and the page size.
// For comparing a document with itself before and after a change, or with
// another made by other steps.

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/testing/photo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace folvane {

// The page's record as the page file holds it.
inline std::string Record(const CPageData& page) {
    XFILE out;
    EXPECT_FALSE(out.OpenWriteBytes());
    EXPECT_FALSE(page.Write(out, WRITE_ALL));
    return std::string(reinterpret_cast<const char*>(out.data()),
                       static_cast<std::size_t>(out.position()));
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every page's record in order, the names in the page list and the size.
struct PageList {
    std::vector<std::string> records;
    std::vector<std::u16string> names;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PageList&) const = default;
};

// For a failed comparison: the counts and which records differ, not bytes.
inline void PrintTo(const PageList& list, std::ostream* out) {
    *out << list.records.size() << " pages of " << list.width << " x " << list.height
         << ", records of";
    for (const std::string& record : list.records) {
        *out << " " << record.size();
    }
    *out << " bytes";
}

inline PageList Pages(const CPageDocument& document) {
    PageList list{{}, {}, document.pageWidth(), document.pageHeight()};
    for (int n = 0; n < document.pageCount(); ++n) {
        list.records.push_back(n == document.currentPage() ? Record(document.page())
                                                           : FileBytes(document.PageFilePath(n)));
        list.names.emplace_back(document.store().entry(n).name.data());
    }
    return list;
}

} // namespace folvane
