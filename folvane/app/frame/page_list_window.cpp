#include "folvane/app/frame/page_list_window.h"

#include "folvane/document/page_document.h"

#include <QImage>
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
    int y = 20 - scroll_.position;
    for (int i = 0; i < page && i < document_.pageCount(); ++i) {
        y += document_.entry(i).thumbnailHeight + kEntryGap;
    }
    return y;
}

int CPageListWindow::ListHeight() const {
    int height = 20;
    for (int i = 0; i < document_.pageCount(); ++i) {
        height += document_.entry(i).thumbnailHeight + kEntryGap;
    }
    return height;
}

void CPageListWindow::SetupScroll(int pageHeight) {
    scroll_.minimum = 0;
    scroll_.maximum = ListHeight();
    scroll_.page = pageHeight;
    if (scroll_.page >= scroll_.maximum) {
        scroll_.position = 0;
    }
    ApplyScroll();
}

void CPageListWindow::OnVScroll(ScrollCode code, int thumb) {
    const int line =
        document_.pageCount() > 0 ? document_.entry(0).thumbnailHeight + kEntryGap : kEntryGap;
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

void CPageListWindow::paintEvent(QPaintEvent*) {
    const QSize client = viewport()->size();
    QImage picture(client, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 200, 200));
    {
        QPainter graphics(&picture);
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
    QPainter painter(viewport());
    painter.drawImage(0, 0, picture);
}

} // namespace folvane
