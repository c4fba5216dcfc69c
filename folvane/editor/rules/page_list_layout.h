#pragma once
// The page list's column of entries: page i's entry starts at
// y(i) = 20 - scroll + the sum over the pages before it of (thumbnail
// height + 56); the list is 10 + that sum over all pages + 10 high.

#include <QPoint>

namespace folvane {

class CPageDocument;

inline constexpr int kPageListEntryGap = 56;

int PageEntryTop(const CPageDocument& document, int page, int scroll);
int PageListHeight(const CPageDocument& document);
// A line of scrolling: the first page's thumbnail height + 56.
int PageListLine(const CPageDocument& document);
// The page whose entry rectangle holds the point strictly (every edge
// excluded), among the entries visible in a client of that height; -1
// when none does or the point lies within 20 pixels of the left or right
// edge.
int PageAtPoint(const CPageDocument& document, QPoint point, int scroll, int clientWidth,
                int clientHeight);

} // namespace folvane
