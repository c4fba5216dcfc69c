#pragma once
// The element paths and attributes of an old binder's index file and page
// files, and the record ids the import walks.

#include "folvane/import/markup_reader.h"

namespace folvane {

// Index file: "FvlPageCnt" in a meta element gives the page count.
enum OldIndexRecord : int32_t {
    OLD_INDEX_FRAME = 1,
    OLD_INDEX_META = 2,
};
inline constexpr std::size_t kOldMetaName = 0;
inline constexpr std::size_t kOldMetaContent = 1;
MarkupSchema OldIndexSchema();

enum OldPageRecord : int32_t {
    OLD_PAGE_BODY = 1,
    OLD_PAGE_MAIN = 2,   // the outer div "fvl_main"
    OLD_PAGE_OBJECT = 3, // an object's div, its kind in the id attribute
    OLD_PAGE_TEXT = 4,   // nobr: the text of a text frame
    OLD_PAGE_IMAGE = 6,
    OLD_PAGE_LINK = 7,
};
// Attribute slots of the page records.
inline constexpr std::size_t kOldStyle = 0; // body, div
inline constexpr std::size_t kOldId = 1;    // div
inline constexpr std::size_t kOldSrc = 0;   // img
inline constexpr std::size_t kOldHref = 0;  // a
MarkupSchema OldPageSchema();

} // namespace folvane
