/*
 * Shows the page edit window inside a scrollable grey area and takes pictures dropped on it.
 * Layout derives the edit window's size and both scroll states from the document's page; after
 * that a scroll code or a moved bar changes a position, and PlaceEditWindow shifts the child by
 * it. The bars are set from the scroll states, and a bar moved directly is read back into them.
 */
#include "folvane/app/frame/page_pad_window.h"

#include "folvane/document/history/document_history.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/picture_drop_target.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

namespace folvane {
namespace {

constexpr int kEditMargin = 320; // around the page, both ways together
constexpr int kRangeExtra = 40;

// A QScrollBar's range covers positions, not content: a maximum of 1160 with a page of 584 gives 0
// to 576. The range is set before the value because setValue clamps to the current range.
void Show(QScrollBar* bar, const ScrollState& state) {
    bar->setRange(state.minimum, std::max(state.minimum, state.maximum - state.page));
    bar->setPageStep(std::max(state.page, 1));
    bar->setValue(state.position);
}

} // namespace

CPagePadWindow::CPagePadWindow(QWidget* view, CPageDocument& document)
    : QAbstractScrollArea(view), document_(document) {
    setObjectName("pagePad");
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A click on the page leaves the focus with the view, which takes the
    // keys and the input method.
    setFocusPolicy(Qt::NoFocus);
    // Drags reach the pad through its viewport, which the edit window fills.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void CPagePadWindow::SetEditWindow(CPageEditWindow* editWindow) {
    editWindow_ = editWindow;
    // setParent hides a widget, so show() has to come after it. The geometry set in between lasts
    // until PlaceEditWindow runs.
    editWindow_->setParent(viewport());
    editWindow_->setGeometry(216, 128, 80, 80);
    editWindow_->show();
}

void CPagePadWindow::Layout(int width, int height) {
    if (editWindow_ == nullptr) {
        return;
    }
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int usableWidth = width - bar;
    const int usableHeight = height - bar;
    editRect_ = QRect(0, 0, document_.GetPageWidth() + kEditMargin,
                      document_.GetPageHeight() + kEditMargin);
    horizontal_.minimum = 0;
    // For a page 800 wide the edit window is 1120 wide and the maximum 1160. The page is capped at
    // that maximum, so a wider pad leaves the bar nothing to scroll.
    horizontal_.maximum = editRect_.width() + kRangeExtra;
    horizontal_.page = std::min(usableWidth, horizontal_.maximum);
    vertical_.minimum = 0;
    vertical_.maximum = editRect_.height() + kRangeExtra;
    vertical_.page = std::min(usableHeight, vertical_.maximum);
    ApplyScroll();
    PlaceEditWindow();
}

void CPagePadWindow::ResetScroll() {
    horizontal_.position = 0;
    vertical_.position = 0;
    ApplyScroll();
}

void CPagePadWindow::OnHScroll(ScrollCode code, int thumb) {
    horizontal_.position = ScrolledPosition(horizontal_, code, thumb, kLine);
    ApplyScroll();
    PlaceEditWindow();
    viewport()->update();
}

void CPagePadWindow::OnVScroll(ScrollCode code, int thumb) {
    vertical_.position = ScrolledPosition(vertical_, code, thumb, kLine);
    ApplyScroll();
    PlaceEditWindow();
    viewport()->update();
}

void CPagePadWindow::ApplyScroll() {
    // Setting a bar calls scrollContentsBy at once, which reads both bars. Without the flag, a
    // change of the horizontal bar would overwrite vertical_.position with the vertical bar's old
    // value before that bar is set.
    applying_ = true;
    Show(horizontalScrollBar(), horizontal_);
    Show(verticalScrollBar(), vertical_);
    applying_ = false;
}

void CPagePadWindow::PlaceEditWindow() {
    if (editWindow_ != nullptr) {
        editWindow_->setGeometry(editRect_.translated(-horizontal_.position, -vertical_.position));
    }
}

void CPagePadWindow::scrollContentsBy(int, int) {
    if (!applying_) {
        horizontal_.position = horizontalScrollBar()->value();
        vertical_.position = verticalScrollBar()->value();
        PlaceEditWindow();
    }
}

void CPagePadWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Layout(event->size().width(), event->size().height());
}

void CPagePadWindow::dragEnterEvent(QDragEnterEvent* event) {
    // The data is judged once, on entry; each later move and the drop reuse the answer.
    dropAccepted_ =
        event->mimeData() != nullptr && AcceptsPictureDrag(document_, *event->mimeData());
    dragMoveEvent(event);
}

void CPagePadWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (dropAccepted_) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CPagePadWindow::dropEvent(QDropEvent* event) {
    if (!dropAccepted_ || editWindow_ == nullptr || event->mimeData() == nullptr) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dropAccepted_ = false;
    // Mapping through the edit window takes the scrolling into account: with the child at (-40,
    // 0), viewport point (100, 50) becomes (140, 50).
    const QPoint at = editWindow_->mapFrom(viewport(), event->position().toPoint());
    // Lives to the end of the function, so the drop and the refresh both run within its scope.
    const ChangeStep step(document_.context(), ChangeReach::Page);
    DropPictures(document_, *editWindow_, *event->mimeData(), at, this);
    if (EditorView* view = editWindow_->View(); view != nullptr) {
        view->RefreshAll();
    }
}

void CPagePadWindow::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(192, 192, 192));
}

} // namespace folvane
