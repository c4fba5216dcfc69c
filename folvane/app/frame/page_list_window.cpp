/*
 * Shows the pages as a scrolling column of captioned thumbnails and turns clicks, keys and screen
 * reader presses into calls of showPage_. scroll_ holds the position that drawing and hit testing
 * use; the scroll bar mirrors it, and applying_ keeps the mirroring from being taken for a user's
 * scroll. EntryRect gives the same geometry to key navigation, the focus frame and the accessible
 * entries. The context menu copies, pastes and renames pages through the document's store and
 * page, with refresh_ telling the owner of a change.
 */
#include "folvane/app/frame/page_list_window.h"

#include "folvane/app/dialogs/page_name_dialog.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_list.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/page_list_layout.h"
#include "platform/qt_text.h"
#include "platform/wait_cursor.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>

namespace folvane {

CPageListWindow::CPageListWindow(QWidget* view, CPageDocument& document)
    : QAbstractScrollArea(view), document_(document) {
    setObjectName("pageList");
    setAccessibleName(QString::fromUtf8("ページリスト"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); // the client edge
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A click shows a page and leaves the keys with the view.
    setFocusPolicy(Qt::TabFocus);
}

// In viewport coordinates with the scroll position applied, so top is negative for an entry that
// begins above the visible part. The thumbnail's rectangle is extended downwards to take in the
// caption.
QRect CPageListWindow::EntryRect(int page) const {
    const QRect thumbnail = document_.store().entry(page).Rect(EntryTop(page));
    return QRect(
        QPoint(thumbnail.left(), thumbnail.top()),
        QPoint(thumbnail.right(), thumbnail.bottom() + kPageCaptionGap + kPageCaptionHeight));
}

void CPageListWindow::GoToPage(int page) {
    // Callers may pass any number: page 2 less 5 becomes 0. The inner max keeps the upper bound
    // from falling to -1 when there are no pages, which std::clamp does not allow.
    page = std::clamp(page, 0, std::max(document_.pageCount() - 1, 0));
    // For the page already shown the callback is skipped, but its entry is still scrolled into
    // sight below.
    if (page != document_.currentPage() && showPage_) {
        const platform::ScopedWaitCursor wait;
        showPage_(page);
    }
    // Its entry in sight: scrolled up to its top, or down to its bottom.
    const QRect entry = EntryRect(document_.currentPage());
    const int client = viewport()->height();
    // Leaves 10 pixels above the entry: with position 300 and top at -40 the new position is 250.
    if (entry.top() < 0) {
        OnVScroll(ScrollCode::ThumbPosition, scroll_.position + entry.top() - 10);
    } else if (entry.bottom() > client) {
        // Scrolls just far enough for the bottom, but not past the top. In a view of 400, an entry
        // from 350 to 480 takes min(340, 90) = 90; one from 50 to 500, too tall to fit, takes
        // min(40, 110) = 40, and its top stays in sight.
        OnVScroll(ScrollCode::ThumbPosition,
                  scroll_.position + std::min(entry.top() - 10, entry.bottom() + 10 - client));
    }
    viewport()->update();
}

void CPageListWindow::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is removed so that the arrows and paging keys of the number pad work like
    // the others.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int current = document_.currentPage();
    const int key = event->key();
    if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        OpenMenu(EntryRect(current).center());
        return;
    }
    if (modifiers != Qt::NoModifier || key == Qt::Key_F6) {
        // The window's keys (F6, Ctrl+Tab, the accelerators) go on to it.
        event->ignore();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        GoToPage(current - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        GoToPage(current + 1);
        break;
    case Qt::Key_PageUp:
        // The paging keys go five pages at a time, and GoToPage holds the result within the
        // document.
        GoToPage(current - 5);
        break;
    case Qt::Key_PageDown:
        GoToPage(current + 5);
        break;
    case Qt::Key_Home:
        GoToPage(0);
        break;
    case Qt::Key_End:
        GoToPage(document_.pageCount() - 1);
        break;
    case Qt::Key_Menu:
        OpenMenu(EntryRect(current).center());
        break;
    case Qt::Key_Escape:
        // The parent is the view given to the constructor, so Escape hands the keys back to it.
        if (QWidget* view = parentWidget(); view != nullptr) {
            view->setFocus(Qt::OtherFocusReason);
        }
        break;
    default:
        break;
    }
    // Nothing of the list's reaches the page's keys.
    event->accept();
}

void CPageListWindow::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // After the list's own focus event, which follows.
    QTimer::singleShot(0, this, [this] {
        // -1 matches no page, so TellReaders announces the current page again even when it has not
        // changed since the list last had the focus.
        toldPage_ = -1;
        TellReaders();
    });
}

void CPageListWindow::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// The replaced entries are reported on each call, the focused one only when the list has the focus
// and the page differs from the one last told. toldPage_ keeps repeated calls from reading the
// same page out again.
void CPageListWindow::TellReaders() {
    platform::notifyDrawnControlsReplaced(this);
    const int current = document_.currentPage();
    if (hasFocus() && current != toldPage_) {
        toldPage_ = current;
        platform::notifyDrawnControlFocused(this, current);
    }
}

int CPageListWindow::drawnControlCount() const {
    return document_.pageCount();
}

platform::DrawnControl CPageListWindow::drawnControl(int index) const {
    platform::DrawnControl entry;
    // An index outside the document gives a default entry and never touches the store.
    if (index < 0 || index >= document_.pageCount()) {
        return entry;
    }
    entry.role = QAccessible::ListItem;
    entry.name = QString::fromStdU16String(
        PageListCaption(index, WideView(document_.store().entry(index).name)));
    // EntryRect counts from the viewport, which lies inside the frame; adding its position gives
    // coordinates of the whole widget.
    entry.rect = EntryRect(index).translated(viewport()->pos());
    entry.selectable = true;
    entry.focusable = true;
    // The current page counts as both selected and focused within the list, whether or not the
    // list itself has the keyboard.
    entry.selected = index == document_.currentPage();
    entry.focused = entry.selected;
    return entry;
}

// Goes straight to showPage_, without the scrolling that GoToPage does. False means that nothing
// was pressed.
bool CPageListWindow::pressDrawnControl(int index) {
    if (index < 0 || index >= document_.pageCount() || !showPage_) {
        return false;
    }
    showPage_(index);
    return true;
}

int CPageListWindow::EntryTop(int page) const {
    return PageEntryTop(document_, page, scroll_.position);
}

// pageHeight is the visible height. Once the whole list fits, the position returns to 0, as there
// is nothing left to scroll.
void CPageListWindow::SetupScroll(int pageHeight) {
    scroll_.minimum = 0;
    scroll_.maximum = PageListHeight(document_);
    scroll_.page = pageHeight;
    if (scroll_.page >= scroll_.maximum) {
        scroll_.position = 0;
    }
    ApplyScroll();
}

void CPageListWindow::OnVScroll(ScrollCode code, int thumb) {
    // An empty document has no entry to take the line step from, so the gap serves instead.
    const int line = document_.pageCount() > 0 ? PageListLine(document_) : kEntryGap;
    scroll_.position = ScrolledPosition(scroll_, code, thumb, line);
    ApplyScroll();
    viewport()->update();
}

void CPageListWindow::ApplyScroll() {
    // The bar shows the same range: its largest position is the range's end
    // less the page.
    applying_ = true;
    QScrollBar* bar = verticalScrollBar();
    // With a list of 1000 and a view of 300 the bar runs from 0 to 700. The max covers a list
    // shorter than the view, where the difference would be negative.
    bar->setRange(scroll_.minimum, std::max(scroll_.minimum, scroll_.maximum - scroll_.page));
    bar->setPageStep(std::max(scroll_.page, 1));
    bar->setValue(scroll_.position);
    applying_ = false;
}

// Qt calls this whenever the bar's value changes, also from within ApplyScroll. Without the flag,
// setRange could clamp the bar's old value and write it over scroll_.position before setValue had
// used it.
void CPageListWindow::scrollContentsBy(int, int) {
    if (!applying_) {
        // The bar itself was dragged or clicked.
        scroll_.position = verticalScrollBar()->value();
        viewport()->update();
    }
}

void CPageListWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    int page = -1;
    {
        const platform::ScopedWaitCursor wait;
        page =
            PageAtPoint(document_, at, scroll_.position, viewport()->width(), viewport()->height());
        // The right button shows the page too, so the menu's commands then act on the page under
        // the pointer.
        if (page >= 0 && showPage_) {
            showPage_(page);
        }
    }
    // Opened outside the block above, so the wait cursor is gone while the menu is up.
    if (page >= 0 && event->button() == Qt::RightButton) {
        OpenMenu(at);
    }
}

// at is in viewport coordinates, and the menu opens 8 pixels right of and below it. exec returns
// only when the menu closes, so the menu can live on the stack.
void CPageListWindow::OpenMenu(QPoint at) {
    QMenu menu(this);
    menu.setObjectName("rclick");
    QAction* copy = menu.addAction(platform::qsjis("コピー"), this, &CPageListWindow::CopyPage);
    QAction* paste = menu.addAction(platform::qsjis("はりつけ"), this, &CPageListWindow::PastePage);
    menu.addSeparator();
    QAction* name =
        menu.addAction(platform::qsjis("名前をつける"), this, &CPageListWindow::RenamePage);
    copy->setData(kCmdPageListCopy);
    paste->setData(kCmdPageListPaste);
    name->setData(kCmdPageName);
    // Asked anew at each opening, since the clipboard can have changed in between.
    paste->setEnabled(CanPastePage());
    menu.exec(viewport()->mapToGlobal(at + QPoint(8, 8)));
}

// page is the picture of the current page. The thumbnail is stored under that page's index, which
// is why page commands have to shift the cache when pages move.
void CPageListWindow::UpdateCurrentThumbnail(const QImage& page) {
    const int current = document_.currentPage();
    PageListEntry& entry = document_.store().entry(current);
    entry.hasQuestion = document_.page().kyozaiFlag != 0 ? 1 : 0;
    StorePageThumbnail(page, current, document_.GetPageWidth(), document_.GetPageHeight(),
                       document_.thumbnails());
    viewport()->update();
}

void CPageListWindow::CopyPage() {
    document_.store().CopyPageToClipboard();
}

void CPageListWindow::RenamePage() {
    // Lives until the method returns, so the dialog and the new name fall within one step; a
    // cancelled dialog leaves the page's name alone.
    const ChangeStep step(document_.context(), ChangeReach::Page);
    CPageData& page = document_.page();
    CPageNameDialog dialog(this);
    dialog.m_name = std::u16string(page.Name());
    if (dialog.DoModal() != 1) {
        return;
    }
    page.SetName(dialog.m_name); // the page keeps 63 characters and the end
    document_.SetModified(true);
    if (refresh_) {
        refresh_();
    }
}

// TestClipboardFile answers 0 for yes, and either kind of page is enough to allow pasting.
bool CPageListWindow::CanPastePage() const {
    return document_.store().TestClipboardFile(PageStore::kQuestionPageClipboard) == 0 ||
           document_.store().TestClipboardFile(PageStore::kPageClipboard) == 0;
}

void CPageListWindow::PastePage() {
    const ChangeStep step(document_.context(), ChangeReach::Pages);
    document_.store().PastePageFromClipboard();
    // Draws the list at once, before refresh_ does its work.
    viewport()->repaint();
    if (refresh_) {
        refresh_();
    }
}

void CPageListWindow::paintEvent(QPaintEvent*) {
    // Straight onto the screen: the window system's buffer already keeps
    // the list from showing half drawn.
    const QSize client = viewport()->size();
    QPainter graphics(viewport());
    graphics.fillRect(QRect(QPoint(0, 0), client), QColor(200, 200, 200));
    for (int i = 0; i < document_.pageCount(); ++i) {
        const int y = EntryTop(i);
        // Entries run from top to bottom, so the first one below the view ends the loop.
        if (y >= client.height()) {
            break;
        }
        const PageListEntry& entry = document_.store().entry(i);
        // Entries wholly above the view are passed over: with a thumbnail 100 high, an entry is
        // drawn only while its top is less than 100 plus the gap above the edge.
        if (y > -(entry.thumbnailHeight + kEntryGap)) {
            DrawPageList(graphics, entry, document_.thumbnails(), i, y, client.width(),
                         i == document_.currentPage());
        }
    }
    // Drawn after the entries so that it lies on top of them. The frame stands 6 pixels outside
    // the entry at the left, top and right and 4 below.
    if (hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = EntryRect(document_.currentPage()).adjusted(-6, -6, 6, 4);
        frame.backgroundColor = QColor(200, 200, 200);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &graphics, this);
    }
}

} // namespace folvane
