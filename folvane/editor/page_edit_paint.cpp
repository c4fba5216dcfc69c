// The page edit window's painting: the frame around the page, the page
// rendered into the buffers, the drag frames over the kept page, and the
// caret and the composition of the text frame being edited.

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/editor/page_edit_window.h"
#include "platform/qt_text.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace folvane {

namespace {

const QColor kMarginGround(192, 192, 192);
const QColor kDragFrame(255, 0, 0);

// Copies the rectangle from of one buffer to the point to of another.
void Copy(const QImage& source, const QRect& from, QImage& target, QPoint to) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, source, from);
}

bool MoveLocked(const CPageData& page, const TrackerItem& item) {
    bool locked = false;
    VisitObject(page, ObjectRef{item.kind, HIT_NONE, item.slot}, [&locked](const auto& slot) {
        locked = slot.prim.lock == LOCK_MOVE || slot.prim.lock == LOCK_FULL;
    });
    return locked;
}

} // namespace

void CPageEditWindow::DrawFrame(QImage& buffer, const QRect& clip) const {
    QPainter p(&buffer);
    p.setClipRect(clip);
    DrawFrame(p);
}

void CPageEditWindow::DrawFrame(QPainter& p) const {
    const int w = width();
    const int h = height();
    p.fillRect(QRect(0, 0, w, h), Qt::white);
    p.fillRect(QRect(0, 0, kMargin, h), kMarginGround);
    p.fillRect(QRect(0, 0, w, kMargin), kMarginGround);
    p.fillRect(QRect(0, h - 299, w, 299), kMarginGround);
    p.fillRect(QRect(w - 299, 0, 299, h), kMarginGround);
    p.setPen(QPen(Qt::black, 1));
    const QPoint outline[] = {{19, 19}, {w - 300, 19}, {w - 300, h - 300}, {19, h - 300}, {19, 19}};
    p.drawPolyline(outline, 5);
    const QPoint shadow[] = {{19 + 6, h - 300},
                             {19 + 6, h - 300 + 6},
                             {w - 300 + 6, h - 300 + 6},
                             {w - 300 + 6, 19 + 6},
                             {w - 300, 19 + 6}};
    p.drawPolyline(shadow, 5);
}

void CPageEditWindow::RenderPage(QImage& buffer) const {
    QPainter p(&buffer);
    p.fillRect(QRect(0, 0, PageWidth(), PageHeight()), Qt::white);
    RenderTarget target{&p};
    Page().Render(target, 1.0f, context_.freeRotation != 0, context_.outputFlag,
                  gesture_.EditTarget());
    DrawLinePreview(p);
}

QImage& CPageEditWindow::PageBuffer() {
    // Held to the window-wide buffers' size, as they held the page.
    const int width = std::clamp(PageWidth(), 1, kBufferWidth);
    const int height = std::clamp(PageHeight(), 1, kBufferHeight);
    if (pageBuffer_.width() == width && pageBuffer_.height() == height) {
        return pageBuffer_;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (bytes > pageStoreSize_) {
        pageStore_ = std::make_unique_for_overwrite<uchar[]>(bytes);
        pageStoreSize_ = bytes;
    }
    pageBuffer_ = QImage(pageStore_.get(), width, height, width * 4, QImage::Format_RGB32);
    return pageBuffer_;
}

void CPageEditWindow::RenderPageOverlay(QImage& buffer, const QRect& clip) const {
    QPainter p(&buffer);
    p.setClipRect(clip);
    RenderTarget target{&p};
    const TextFrameEdit edit = textEditor_.Edit();
    Page().RenderEditCanvas(target, 1.0f, context_.freeRotation != 0, context_.outputFlag,
                            gesture_.EditTarget(),
                            textEditor_.Frame() != nullptr ? &edit : nullptr);
    DrawLinePreview(p);
}

void CPageEditWindow::DrawLinePreview(QPainter& p) const {
    if (const std::optional<QLine> line = gesture_.LinePreview()) {
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.drawLine(line->translated(-kMargin, -kMargin));
    }
}

void CPageEditWindow::DrawSelectionFeedback(int mode, QImage& buffer) const {
    // The page's own drawing gives the selected objects their handles
    // (mode 0); only the frames of a drag are drawn here.
    if (mode != 1 || gesture_.TextPress()) {
        return;
    }
    QPainter p(&buffer);
    DrawDragFrames(p);
}

void CPageEditWindow::DrawDragFrames(QPainter& p) const {
    p.setPen(QPen(kDragFrame, 1));
    p.setBrush(Qt::NoBrush);
    const CPageData& page = Page();
    for (const TrackerItem& item : gesture_.DragList()) {
        if (!item.valid) {
            break;
        }
        if (item.kind == PRIM_KIND::None) {
            // The rubber band, from its press point by its size.
            p.resetTransform();
            p.drawRect(QRect(QPoint(item.cx, item.cy), QSize(item.width, item.height))
                           .normalized()
                           .translated(kMargin, kMargin));
            continue;
        }
        if (MoveLocked(page, item)) {
            continue;
        }
        // A resize stays on the side or corner opposite the handle.
        const FloatPoint offset = TrackerResizeOffset(item, gesture_.DragHit());
        p.setTransform(
            ToQTransform(item.transform) * QTransform().rotate(item.angle) *
            QTransform::fromTranslate(item.cx + offset.x + kMargin, item.cy + offset.y + kMargin));
        if (item.kind == PRIM_KIND::Shape && item.shapeType >= SHAPE_LINE &&
            item.shapeType <= SHAPE_DOUBLE_ARROW) {
            p.drawLine(QPoint(item.points[0].x, item.points[0].y),
                       QPoint(item.points[2].x, item.points[2].y));
            continue;
        }
        p.drawRect(QRectF(-item.width / 2.0, -item.height / 2.0, item.width, item.height));
    }
    p.resetTransform();
}

void CPageEditWindow::DrawCaretAndComposition(QPainter& p) const {
    const CCaret& caret = textEditor_.Caret();
    if (caret.OnScreen() && preedit_.isEmpty()) {
        const QPoint at = QPoint(caret.Position().x, caret.Position().y) + MainToWindow();
        p.fillRect(QRect(at, QSize(caret.DrawnWidth(), caret.DrawnHeight())), Qt::black);
    }
    if (preedit_.isEmpty()) {
        return;
    }
    // The composition where the input method was told to draw it, in the
    // font it was given, underlined as it is not committed yet.
    QFont font(platform::toQString(compositionFont_.face));
    font.setPixelSize(std::max(std::abs(compositionFont_.height), 8));
    font.setBold(compositionFont_.weight >= 700);
    font.setItalic(compositionFont_.italic != 0);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QPoint at = QPoint(compositionForm_.position.x, compositionForm_.position.y) +
                      MainToWindow() - QPoint(2, 2);
    const QRect box(at, QSize(metrics.horizontalAdvance(preedit_) + 2, metrics.height()));
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, preedit_);
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawLine(box.bottomLeft(), box.bottomRight());
    p.fillRect(QRect(box.topRight(), QSize(2, box.height())), Qt::black);
}

void CPageEditWindow::SetPreview(bool preview) {
    preview_ = preview;
    dragBackgroundReady_ = false;
    toolBackgroundReady_ = false;
    update();
}

QImage CPageEditWindow::PageImage() const {
    return pageBuffer_.copy(0, 0, PageWidth(), PageHeight());
}

void CPageEditWindow::paintEvent(QPaintEvent* event) {
    if (preview_) {
        QPainter(this).fillRect(event->rect(), Qt::white);
        return;
    }
    const QRect client = rect().intersected(QRect(0, 0, kBufferWidth, kBufferHeight));
    const QRect pageArea(0, 0, PageWidth(), PageHeight());
    const QPoint pageAt(kMargin, kMargin);
    // Only what the event asks for: a stroke repaints the few pixels around
    // its newest segment.
    const QRect dirty = event->rect() & client;
    const QRect pageDirty = dirty.translated(-pageAt) & pageArea;
    const QImage* shown = nullptr;
    if (context_.drawTool != 0 || textEditor_.Frame() != nullptr) {
        if (!toolBackgroundReady_) {
            DrawFrame(frameBuffer_, client);
            RenderPage(scratchBuffer_);
            Copy(scratchBuffer_, pageArea, frameBuffer_, pageAt);
            toolBackgroundReady_ = true;
        }
        Copy(frameBuffer_, dirty, compositionBuffer_, dirty.topLeft());
        if (!pageDirty.isEmpty()) {
            Copy(frameBuffer_, pageDirty.translated(pageAt), scratchBuffer_, pageDirty.topLeft());
            RenderPageOverlay(scratchBuffer_, pageDirty);
            Copy(scratchBuffer_, pageDirty, compositionBuffer_, pageDirty.topLeft() + pageAt);
        }
        shown = &compositionBuffer_;
    } else if (gesture_.Dragged()) {
        toolBackgroundReady_ = false;
        if (!dragBackgroundReady_) {
            DrawFrame(frameBuffer_, client);
            RenderPage(PageBuffer());
            Copy(pageBuffer_, pageArea, frameBuffer_, pageAt);
        }
        Copy(frameBuffer_, client, scratchBuffer_, client.topLeft());
        DrawSelectionFeedback(0, scratchBuffer_);
        DrawSelectionFeedback(1, scratchBuffer_);
        dragBackgroundReady_ = true;
        shown = &scratchBuffer_;
    } else {
        // Straight onto the screen, the frame only where it is repainted;
        // the page is rendered whole, for the page list's thumbnail.
        toolBackgroundReady_ = false;
        dragBackgroundReady_ = false;
        QImage& page = PageBuffer();
        RenderPage(page);
        QPainter painter(this);
        painter.setClipRect(dirty);
        DrawFrame(painter);
        painter.drawImage(pageDirty.topLeft() + pageAt, page, pageDirty);
        painter.setClipping(false);
        DrawCaretAndComposition(painter);
        painter.end();
        if (fullPaint_) {
            fullPaint_(page);
        }
        return;
    }
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), *shown, event->rect());
    DrawCaretAndComposition(painter);
}

} // namespace folvane
