#include "folvane/app/frame/page_list_window.h"

#include "folvane/app/dialogs/page_name_dialog.h"
#include "folvane/document/history/document_history.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/page_list_layout.h"
#include "platform/qt_text.h"
#include "platform/wait_cursor.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace folvane {

CPageListWindow::CPageListWindow(QWidget* view, CPageDocument& document)
    : QAbstractScrollArea(view), document_(document) {
    setObjectName("pageList");
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); // the client edge
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

int CPageListWindow::EntryTop(int page) const {
    return PageEntryTop(document_, page, scroll_.position);
}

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
    bar->setRange(scroll_.minimum, std::max(scroll_.minimum, scroll_.maximum - scroll_.page));
    bar->setPageStep(std::max(scroll_.page, 1));
    bar->setValue(scroll_.position);
    applying_ = false;
}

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
        if (page >= 0 && showPage_) {
            showPage_(page);
        }
    }
    if (page >= 0 && event->button() == Qt::RightButton) {
        OpenMenu(at);
    }
}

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
    paste->setEnabled(CanPastePage());
    menu.exec(viewport()->mapToGlobal(at + QPoint(8, 8)));
}

void CPageListWindow::UpdateCurrentThumbnail(const QImage& page) {
    const int current = document_.currentPage();
    PageListEntry& entry = document_.entry(current);
    entry.hasQuestion = document_.page().kyozaiFlag != 0 ? 1 : 0;
    StorePageThumbnail(page, current, document_.GetPageWidth(), document_.GetPageHeight(),
                       document_.thumbnails());
    viewport()->update();
}

void CPageListWindow::CopyPage() {
    document_.CopyPageToClipboard();
}

void CPageListWindow::RenamePage() {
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

bool CPageListWindow::CanPastePage() const {
    return document_.TestClipboardFile(CPageDocument::kQuestionPageClipboard) == 0 ||
           document_.TestClipboardFile(CPageDocument::kPageClipboard) == 0;
}

void CPageListWindow::PastePage() {
    const ChangeStep step(document_.context(), ChangeReach::Pages);
    document_.PastePageFromClipboard();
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
        if (y >= client.height()) {
            break;
        }
        const PageListEntry& entry = document_.entry(i);
        if (y > -(entry.thumbnailHeight + kEntryGap)) {
            DrawPageList(graphics, entry, document_.thumbnails(), i, y, client.width(),
                         i == document_.currentPage());
        }
    }
}

} // namespace folvane
