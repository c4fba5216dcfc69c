#pragma once
// CPageListWindow: the column of page thumbnails at the left of the child
// view. Page i's entry starts at y(i) = 20 - scroll + the sum of (thumbnail
// height + 56) over the pages before it; the list is 10 + that sum over all
// pages + 10 high. The window scrolls vertically; the main frame turns a
// wheel over it into its scrolling.
//
// It is a stop of the Tab key (a click leaves the keys with the view): the
// arrows, Page Up, Page Down, Home and End go to another page, the menu
// key and Shift+F10 open the right-click menu, Escape gives the keys back
// to the view; the current entry is framed while the list has the keys.
// Readers see a list of the pages named by their captions.

#include "folvane/app/frame/rules/frame_rules.h"
#include "platform/accessible_drawn.h"

#include <QAbstractScrollArea>

#include <functional>

namespace folvane {

class CPageDocument;

class CPageListWindow : public QAbstractScrollArea, public platform::DrawnControls {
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
    // The child view's page switch, which a click on an entry asks for.
    void SetShowPage(std::function<void(int page)> showPage) { showPage_ = std::move(showPage); }
    // The child view's refresh after a pasted page.
    void SetRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }

    // The right-click menu's commands: the page into the page clipboard,
    // the clipboard's page after the current one.
    void CopyPage();
    void PastePage();
    // The current page's name through the page-name dialog (at most 63
    // characters are kept).
    void RenamePage();
    // The current page's thumbnail from the page edit window's image of the
    // page (its top-left page-size part), after it painted the page afresh.
    void UpdateCurrentThumbnail(const QImage& page);

    // Whether the page clipboard holds a page ("はりつけ" is enabled).
    bool CanPastePage() const;

    // Page i's entry, its thumbnail and its caption, in the viewport.
    QRect EntryRect(int page) const;
    CPageDocument& Document() const { return document_; }
    // After a change of the pages or of the current one: readers follow.
    void TellReaders();

    // The pages' entries as readers see them.
    int drawnControlCount() const override;
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int index) override;
    QAccessible::Role drawnWidgetRole() const override { return QAccessible::List; }
    bool drawnControlsOnly() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyScroll();
    void OpenMenu(QPoint at);
    // The keys' page switch: the page shown and its entry scrolled into
    // sight.
    void GoToPage(int page);

    CPageDocument& document_;
    std::function<void(int)> showPage_;
    std::function<void()> refresh_;
    ScrollState scroll_;
    bool applying_ = false;
    int toldPage_ = -1;
};

} // namespace folvane
