#pragma once
// CPageListWindow: the column of page thumbnails at the left of the child
// view. Page i's entry starts at y(i) = 20 - scroll + the sum of (thumbnail
// height + 56) over the pages before it; the list is 10 + that sum over all
// pages + 10 high. The window scrolls vertically; the main frame turns a
// wheel over it into its scrolling.

#include "folvane/app/frame/rules/frame_rules.h"

#include <QAbstractScrollArea>

namespace folvane {

class CPageDocument;

class CPageListWindow : public QAbstractScrollArea {
public:
    static constexpr int kEntryGap = 56;

    CPageListWindow(QWidget* view, CPageDocument& document);

    // The scroll range for a client height: 0 to the list's height, the
    // height as the page; a list that fits goes back to the top.
    void SetupScroll(int pageHeight);
    // A scroll bar code: a line is the first page's thumbnail height + 56,
    // a page half the client height.
    void OnVScroll(ScrollCode code, int thumb);
    const ScrollState& VerticalScroll() const { return scroll_; }
    // y(i), in client coordinates.
    int EntryTop(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ApplyScroll();
    int ListHeight() const;

    CPageDocument& document_;
    ScrollState scroll_;
    bool applying_ = false;
};

} // namespace folvane
