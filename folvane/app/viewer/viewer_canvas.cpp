/*
 * Shows the current page scaled to the widget's width and turns mouse, keys and menu into presses
 * on the page, pen strokes or commands to the host. The page is rendered whole into picture_, and
 * paintEvent copies the scrolled part of it to the window, so a change to the page drops the
 * picture and a paint follows. Points come in three systems: page units, picture pixels (page
 * units times Zoom) and window pixels (picture pixels less ScrollOffset). Clicks and strokes use
 * picture pixels, so they stay on their place when the page scrolls.
 */
#include "folvane/app/viewer/viewer_canvas.h"

#include "folvane/document/drawing/render_context.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_list.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/page_reading.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QAccessible>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace folvane {

namespace {

// The lowest byte is red and the third is blue, the reverse of QColor's own hex order: 0x1E1EFF
// gives red 255, green 30, blue 30.
QColor FromColorRef(uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

struct PenChoice {
    int command;
    const char* text;
    uint32_t color;
};
// BuildContextMenu lists these in this order and RunCommand looks its command up in the same
// table, so a row added here is both shown and handled.
constexpr PenChoice kPenChoices[] = {
    {kCmdViewerRed, "あか（赤）", 0x1E1EFF},
    {kCmdViewerYellow, "きいろ（黄）", 0x14E6FF},
    {kCmdViewerGreen, "みどり（緑）", 0x78EB28},
    {kCmdViewerBlue, "あお（青）", 0xFF5A1E},
};

// The smallest height the picture is copied to the window with.
constexpr int kMinimumCopyHeight = 488;

} // namespace

// The callback gives answerInput_ the screen position of the picture's origin, which lies
// ScrollOffset pixels above the window's top; it is worked out at each call, so it follows
// scrolling and window moves.
CFovinaViewerStatic::CFovinaViewerStatic(CPageDocument& document, ViewerCanvasHost& host,
                                         ViewerServices services, QWidget* parent)
    : QWidget(parent), document_(document), host_(host), services_(std::move(services)),
      answerInput_(*this, [this] { return mapToGlobal(QPoint(0, -ScrollOffset())); }) {
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the hand cursor over
    // pressable places would not appear.
    setMouseTracking(true);
    // Leaves the right button to mousePressEvent, which opens the menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFocusPolicy(Qt::TabFocus);
}

// Window pixels per page unit: a 1200 pixel wide widget with a page width of 800 gives 1.5. A page
// width of zero or less gives 1, which avoids the division.
float CFovinaViewerStatic::Zoom() const {
    const ViewerScroll& scroll = host_.Scroll();
    return scroll.pageWidth > 0 ? static_cast<float>(width()) / static_cast<float>(scroll.pageWidth)
                                : 1.0f;
}

QString CFovinaViewerStatic::PageTitle() const {
    return QString::fromStdU16String(
        PageListCaption(document_.currentPage(), document_.page().Name()));
}

QRect CFovinaViewerStatic::PageToWindow(const IntRect& bounds) const {
    const float zoom = Zoom();
    const int offset = ScrollOffset();
    const auto at = [zoom](int32_t v) { return RoundHalfAway(zoom * static_cast<float>(v)); };
    // QRect's second corner is inclusive, hence the -1. With zoom 1.5 and offset 30, bounds 10,40
    // to 20,60 become 15,30 to 29,59, a rectangle 15 wide and 30 high.
    return QRect(QPoint(at(bounds.left), at(bounds.top) - offset),
                 QPoint(at(bounds.right) - 1, at(bounds.bottom) - offset - 1));
}

// Takes page units and only scales them, since Click expects picture pixels and the scroll offset
// must not come in. While the pen is on, nothing is pressed.
void CFovinaViewerStatic::PressPagePoint(FloatPoint point) {
    if (penMode_) {
        return;
    }
    const float zoom = Zoom();
    Click(QPoint(RoundHalfAway(zoom * point.x), RoundHalfAway(zoom * point.y)));
    update();
    TellReaders();
}

std::vector<uint64_t> CFovinaViewerStatic::KeyItems() const {
    std::vector<uint64_t> keys;
    for (const ReadItem& item : ReadPage(document_.page(), true)) {
        // An item with parts is represented by its parts alone; its own pressable flag is not
        // looked at.
        if (item.parts.empty()) {
            if (item.pressable) {
                keys.push_back(item.key);
            }
            continue;
        }
        for (const ReadItem& part : item.parts) {
            if (part.pressable) {
                keys.push_back(part.key);
            }
        }
    }
    return keys;
}

// Returns 0 for no item. The remembered key is checked against the page as it is now, because a
// page turn or a press may have removed its item.
uint64_t CFovinaViewerStatic::KeyItem() const {
    if (!hasFocus()) {
        return 0;
    }
    const std::vector<uint64_t> keys = KeyItems();
    return std::find(keys.begin(), keys.end(), keyItem_) != keys.end() ? keyItem_ : 0;
}

// how is 0 for the first item, 2 for the last, 1 for the next and -1 for the previous. When the
// remembered key is gone, next starts at the front and previous at the back. There is no wrapping:
// with keys 7 and 9 and 9 current, next matches no branch and 9 stays.
void CFovinaViewerStatic::MoveKeys(int how) {
    const std::vector<uint64_t> keys = KeyItems();
    if (keys.empty()) {
        keyItem_ = 0;
        return;
    }
    const auto at = std::find(keys.begin(), keys.end(), keyItem_);
    if (how == 0 || (at == keys.end() && how == 1)) {
        keyItem_ = keys.front();
    } else if (how == 2 || (at == keys.end() && how == -1)) {
        keyItem_ = keys.back();
    } else if (how == 1 && at + 1 != keys.end()) {
        keyItem_ = *(at + 1);
    } else if (how == -1 && at != keys.begin()) {
        keyItem_ = *(at - 1);
    }
    update();
    TellReaders();
}

void CFovinaViewerStatic::TellReaders() {
    ReadingChanged();
}

void CFovinaViewerStatic::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked out so that keypad arrows and Enter count as keys without
    // modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        std::unique_ptr<QMenu> menu(BuildContextMenu());
        if (const QAction* chosen = menu->exec(mapToGlobal(rect().center()))) {
            RunCommand(chosen->data().toInt());
        }
        return;
    }
    if (modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveKeys(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveKeys(-1);
        break;
    case Qt::Key_Home:
        MoveKeys(0);
        break;
    case Qt::Key_End:
        MoveKeys(2);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding the key down presses the item once. The key is still
        // accepted when there is no item to press.
        if (const uint64_t item = KeyItem(); item != 0 && !event->isAutoRepeat()) {
            if (const auto read = FindReadItem(ReadPage(document_.page(), true), item)) {
                PressPagePoint(read->pressAt);
            }
        }
        break;
    default:
        // Escape and the rest are the dialog's.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CFovinaViewerStatic::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (KeyItem() == 0) {
        MoveKeys(0);
    }
    update();
    // After the canvas's own focus event.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the timer fires, so it is asked for again.
        if (hasFocus()) {
            TellKeyItem();
        }
    });
}

void CFovinaViewerStatic::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// Scroll position in picture pixels: width 1200, position 100 and page width 800 give 150.
int CFovinaViewerStatic::ScrollOffset() const {
    const ViewerScroll& scroll = host_.Scroll();
    if (scroll.pageWidth <= 0) {
        return 0;
    }
    return RoundHalfAway(static_cast<double>(width()) * scroll.position / scroll.pageWidth);
}

void CFovinaViewerStatic::RenderPicture(int height) {
    // At least one pixel each way, because a QImage with a zero side is null and paintEvent would
    // then render at every paint.
    picture_ = QImage(std::max(width(), 1), std::max(height, 1), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    const ViewerScroll& scroll = host_.Scroll();
    RenderTarget target{&painter, 0};
    const float zoom = scroll.pageWidth > 0
                           ? static_cast<float>(width()) / static_cast<float>(scroll.pageWidth)
                           : 1;
    document_.page().Render(target, zoom, false, document_.context().outputFlag, ObjectRef{});
    // The mark becomes part of the picture, centred on the part in view at the time of rendering;
    // later scrolling moves it with the page.
    if (document_.judging().GetPageResult(-1) >= 1) {
        DrawJudgeMark(painter, ScrollOffset());
    }
}

void CFovinaViewerStatic::DrawJudgeMark(QPainter& painter, int offset) const {
    const int result = document_.judging().GetPageResult(-1);
    const ViewerScroll& scroll = host_.Scroll();
    QFont font = platform::makeFont(QString::fromUtf8("ＭＳ Ｐ明朝"), -12);
    font.setBold(true);
    // The mark is 240 page units high, so it grows with the page: 360 pixels at width 1200 and
    // page width 800. This replaces the size given to makeFont, and the lower bounds keep the
    // divisor and the pixel size above zero.
    font.setPixelSize(std::max(1, RoundHalfAway(240.0 * width() / std::max(scroll.pageWidth, 1))));
    painter.setFont(font);
    // ARGB 0x60FF0000 for a right page, 0x600000FF for a wrong one.
    painter.setPen(result == 2 ? QColor(255, 0, 0, 0x60) : QColor(0, 0, 255, 0x60));
    painter.drawText(QRect(0, offset, width(), height()), Qt::AlignCenter,
                     QString::fromUtf8(result == 2 ? "○" : "×"));
}

void CFovinaViewerStatic::DrawStrokes(QPainter& painter, const QRect& area) const {
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Stroke& stroke : strokes_) {
        // One point outside the area leaves out the whole stroke, not just that point.
        if (stroke.points.empty() ||
            std::any_of(stroke.points.begin(), stroke.points.end(),
                        [&area](const QPoint& p) { return !area.contains(p); })) {
            continue;
        }
        painter.setPen(
            QPen(FromColorRef(stroke.color), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A polyline needs two points to show anything, so a press without movement is drawn as a
        // round dot.
        if (stroke.points.size() == 1) {
            painter.drawPoint(stroke.points.front());
        } else {
            painter.drawPolyline(stroke.points.data(), static_cast<int>(stroke.points.size()));
        }
    }
}

void CFovinaViewerStatic::paintEvent(QPaintEvent*) {
    const int pictureHeight = CachedPictureHeight(host_.Scroll(), host_.QuestionPage(), width());
    // The width is compared with the same lower bound of 1 that RenderPicture uses; otherwise a
    // widget of width 0 would never match its picture.
    if (picture_.isNull() || picture_.width() != std::max(width(), 1)) {
        RenderPicture(pictureHeight);
    }
    // Ink goes into the picture rather than onto the window, which is why it outlasts the stroke
    // list after EndPen. The block also ends this painter before the picture is read below.
    if (penMode_) {
        QPainter ink(&picture_);
        DrawStrokes(ink, QRect(0, 0, width(), pictureHeight));
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int offset = ScrollOffset();
    // Source and target have the same size, so the copy is not scaled; what lies below the
    // widget's bottom edge is clipped.
    const int copyHeight = std::max(height(), kMinimumCopyHeight);
    painter.drawImage(QRect(0, 0, width(), copyHeight), picture_,
                      QRect(0, offset, width(), copyHeight));
    // Arms the stroke begun by the last press; mouseMoveEvent adds points only from here on.
    if (waitingForPaint_) {
        armed_ = true;
        waitingForPaint_ = false;
    }
    // The focus frame is drawn on the window after the copy, so it leaves no trace in the picture
    // when it moves.
    if (const uint64_t item = KeyItem(); item != 0) {
        if (const auto read = FindReadItem(ReadPage(document_.page(), true), item)) {
            QStyleOptionFocusRect frame;
            frame.initFrom(this);
            frame.rect = PageToWindow(read->bounds).adjusted(-2, -2, 2, 2);
            frame.backgroundColor = Qt::white;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }
}

QPoint CFovinaViewerStatic::PicturePoint(const QPoint& point) const {
    return QPoint(point.x(), point.y() + ScrollOffset());
}

void CFovinaViewerStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        std::unique_ptr<QMenu> menu(BuildContextMenu());
        // The chosen action belongs to the menu, so its data is read while the menu is still
        // alive.
        if (const QAction* chosen = menu->exec(event->globalPosition().toPoint())) {
            RunCommand(chosen->data().toInt());
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = PicturePoint(event->position().toPoint());
    if (penMode_) {
        if (!drawing_) {
            drawing_ = true;
            waitingForPaint_ = true;
            // The stroke starts with the pressed point and keeps its own colour, so choosing
            // another colour later leaves it as it is.
            strokes_.push_back({{point}, penColor_});
            setCursor(Qt::CrossCursor);
        }
    } else {
        Click(point);
    }
    update(); // the next paint arms the stroke for the points that follow
}

void CFovinaViewerStatic::Click(const QPoint& point) {
    // With false the page acts on the click; mouseMoveEvent passes true and no answer input, and
    // uses only the result, for the cursor. The picture is dropped whatever the result.
    if (document_.ClickInViewer(
            false, FloatPoint{static_cast<float>(point.x()), static_cast<float>(point.y())},
            width(), services_, &answerInput_)) {
        host_.RefreshLabels();
    }
    DropPicture();
}

void CFovinaViewerStatic::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (penMode_ && drawing_) {
        // Leaving the inner area, 2 pixels in from each edge, ends the stroke for good: in a 100
        // pixel wide widget x must be 2 to 97. Coming back adds nothing, since only a new press
        // followed by a paint arms it again.
        if (!rect().adjusted(2, 2, -2, -2).contains(at)) {
            armed_ = false;
        }
        if (armed_) {
            strokes_.back().points.push_back(PicturePoint(at));
            update();
        }
        return;
    }
    const QPoint point = PicturePoint(at);
    const bool over = document_.ClickInViewer(
        true, FloatPoint{static_cast<float>(point.x()), static_cast<float>(point.y())}, width(),
        services_, nullptr);
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CFovinaViewerStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (penMode_ && drawing_) {
        drawing_ = false;
        armed_ = false;
        setCursor(Qt::ArrowCursor);
    }
}

void CFovinaViewerStatic::wheelEvent(QWheelEvent* event) {
    // The dialog turns the wheel into scrolling or a page.
    host_.OnWheel(event->angleDelta().y());
    event->accept();
}

void CFovinaViewerStatic::StartPen() {
    penMode_ = true;
    armed_ = false;
    // The stroke points to come belong to this size; Rescale takes it as its starting size.
    scaledSize_ = size();
}

void CFovinaViewerStatic::EndPen() {
    // The ink stays in the picture until it is next rendered.
    strokes_.clear();
    penMode_ = false;
    drawing_ = false;
    armed_ = false;
    waitingForPaint_ = false;
}

void CFovinaViewerStatic::ClearDrawing() {
    if (!penMode_) {
        return;
    }
    // drawing_ must be reset together with the list, because mouseMoveEvent appends to the last
    // stroke and there is none now. The picture goes too, as the old ink is painted into it. The
    // pen stays on.
    strokes_.clear();
    drawing_ = false;
    DropPicture();
    StartPen();
}

void CFovinaViewerStatic::Rescale(const QSize& size) {
    for (Stroke& stroke : strokes_) {
        for (QPoint& point : stroke.points) {
            point = ScaleStrokePoint(point, scaledSize_, size);
        }
    }
    // Each call scales from the size of the call before: going from 800 to 1200 and then to 1000
    // wide, the second step starts at 1200.
    scaledSize_ = size;
    DropPicture();
}

void CFovinaViewerStatic::TogglePen() {
    if (penMode_) {
        host_.SetDrawCheck(false);
        EndPen();
    } else {
        host_.SetDrawCheck(true);
        StartPen();
    }
    host_.RefreshButtons();
    update();
}

void CFovinaViewerStatic::RestorePeelSeals() {
    host_.StopSound();
    document_.page().CloseAllPeelSeals();
    DropPicture();
    update();
}

void CFovinaViewerStatic::RunCommand(int command) {
    // A colour only sets the pen for strokes begun later, so no repaint is needed.
    for (const PenChoice& choice : kPenChoices) {
        if (choice.command == command) {
            penColor_ = choice.color;
            return;
        }
    }
    switch (command) {
    case kCmdViewerFirst:
    case kCmdViewerPrevious:
    case kCmdViewerNext:
        DropPicture();
        if (command == kCmdViewerFirst) {
            host_.OnFirstPage();
        } else if (command == kCmdViewerPrevious) {
            host_.OnPreviousPage();
        } else {
            host_.OnNextPage();
        }
        update();
        break;
    case kCmdViewerPen:
        TogglePen();
        break;
    case kCmdViewerJudge:
        host_.StopSound();
        host_.OnJudge();
        break;
    case kCmdViewerClear:
        ClearDrawing();
        update();
        break;
    case kCmdViewerRestoreSeals:
        RestorePeelSeals();
        break;
    case kCmdViewerFullScreen:
        host_.ToggleFullScreen();
        break;
    default:
        break;
    }
}

// The caller owns the menu and deletes it after use; the parent alone would keep every opened menu
// until the canvas goes.
QMenu* CFovinaViewerStatic::BuildContextMenu() {
    auto* menu = new QMenu(this);
    const auto add = [menu](int command, const char* text) {
        QAction* action = menu->addAction(platform::qsjis(text));
        action->setData(command);
        return action;
    };
    const int page = document_.currentPage();
    // Pages count from 0, so with 5 pages the last is 4 and the next-page entry is off there.
    const int last = document_.pageCount() - 1;
    for (const PenChoice& choice : kPenChoices) {
        QAction* action = add(choice.command, choice.text);
        action->setCheckable(true);
        action->setChecked(penMode_ && penColor_ == choice.color);
        action->setEnabled(penMode_);
    }
    menu->addSeparator();
    QAction* pen = add(kCmdViewerPen, "かく（描く）");
    pen->setCheckable(true);
    pen->setChecked(penMode_);
    add(kCmdViewerClear, "クリア")->setEnabled(penMode_);
    menu->addSeparator();
    add(kCmdViewerFirst, "最初に戻る")->setEnabled(page > 0);
    add(kCmdViewerPrevious, "もどる（前のページ）")->setEnabled(page > 0);
    add(kCmdViewerNext, "すすむ（次のページ）")->setEnabled(page < last);
    add(kCmdViewerJudge, "判定")->setEnabled(!penMode_);
    menu->addSeparator();
    add(kCmdViewerRestoreSeals, "めくりシールを元に戻す")
        ->setEnabled(!penMode_ && document_.page().AnyPeelSealOpen());
    menu->addSeparator();
    QAction* full = add(kCmdViewerFullScreen, "全画面表示");
    full->setCheckable(true);
    full->setChecked(host_.FullScreen());
    return menu;
}

} // namespace folvane
