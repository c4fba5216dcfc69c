/*
 * Lays the page list's entries out in one column and maps a point back to a page. Positions come
 * from summing stored thumbnail heights on each call, so a changed thumbnail moves all later
 * entries at once. Drawing and hit testing agree as long as both pass the same scroll.
 */
#include "folvane/editor/rules/page_list_layout.h"

#include "folvane/document/page/page_document.h"

namespace folvane {

int PageEntryTop(const CPageDocument& document, int page, int scroll) {
    int y = 20 - scroll;
    // A page past the end yields the column's end: heights 100 and 80 give 20 + 156 + 136 = 312.
    for (int i = 0; i < page && i < document.pageCount(); ++i) {
        y += document.store().entry(i).thumbnailHeight + kPageListEntryGap;
    }
    return y;
}

int PageListHeight(const CPageDocument& document) {
    // The sum starts 20 pixels down: 10 above and 10 below it.
    return PageEntryTop(document, document.pageCount(), 0);
}

int PageListLine(const CPageDocument& document) {
    return document.store().entry(0).thumbnailHeight + kPageListEntryGap;
}

int PageAtPoint(const CPageDocument& document, QPoint point, int scroll, int clientWidth,
                int clientHeight) {
    if (point.x() <= 20 || point.x() >= clientWidth - 20) {
        return -1;
    }
    int y = 20 - scroll;
    for (int i = 0; i < document.pageCount() && y < clientHeight; ++i) {
        const PageListEntry& entry = document.store().entry(i);
        // Entries that end, gap included, above the client are stepped over untested.
        if (y > -(entry.thumbnailHeight + kPageListEntryGap)) {
            const QRect box = entry.Rect(y);
            if (point.x() > box.left() && point.x() < box.left() + box.width() &&
                point.y() > box.top() && point.y() < box.top() + box.height()) {
                return i;
            }
        }
        y += entry.thumbnailHeight + kPageListEntryGap;
    }
    return -1;
}

} // namespace folvane
