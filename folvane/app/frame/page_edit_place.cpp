/*
 * Paints the current page on a grey ground through a painter clipped to the page and shifted to
 * its corner, so the page renders in its own coordinates and nothing spills onto the margin.
 */
#include "folvane/app/frame/page_edit_place.h"

#include "folvane/document/page_document.h"
#include "folvane/document/render_context.h"

#include <QPainter>

namespace folvane {

PageEditPlace::PageEditPlace(QWidget* parent, CPageDocument& document)
    : QWidget(parent), document_(document) {
    setObjectName("pageEdit");
    // Qt no longer clears the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageEditPlace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    const QRect page(kPageOffset, kPageOffset, document_.GetPageWidth(), document_.GetPageHeight());
    painter.fillRect(page, Qt::white);
    // Set before the translate, because page is in widget coordinates.
    painter.setClipRect(page);
    painter.translate(kPageOffset, kPageOffset);
    RenderTarget target{&painter};
    document_.page().Render(target, 1.0f, false, 1, ObjectRef{});
}

} // namespace folvane
