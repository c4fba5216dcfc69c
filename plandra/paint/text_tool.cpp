/*
 * Draws a block of text straight onto the canvas as a movable preview and keeps a copy of the
 * canvas without it, so that each redraw can first put the old pixels back. A press outside the
 * block asks the host's callback for text and font, commits the old block and places the new one;
 * a press inside starts a drag that the move and release handlers carry on. box_ is the block's
 * settled place, last_ the place it was last painted during a drag. Erasing measures the current
 * text, so it must run before text_ or font_ changes.
 */
#include "plandra/paint/text_tool.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace plandra {
namespace {

// MulDiv: rounded to the nearest integer.
int MulDiv(int value, int numerator, int denominator) {
    // The product is formed in double, so it cannot overflow int; halves round away from zero.
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

int ScreenDotsPerInchY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

} // namespace

CTextTool::CTextTool(CPaintManager* manager) : CPaintTool(manager) {
    // By the Windows LOGFONT convention a negative height means the character height. 14 points at
    // 96 dots per inch give 14 * 96 / 72 = 18.67, so -19.
    logFont_.lfHeight = -MulDiv(14, ScreenDotsPerInchY(), 72);
    logFont_.lfWeight = 400;
    logFont_.lfCharSet = 128; // Shift-JIS
    logFont_.lfQuality = 1;   // draft
    logFont_.lfPitchAndFamily = 0x30;
    logFont_.lfFaceName = platform::sjis("ＭＳ ゴシック");
    MakeFont();
}

void CTextTool::MakeFont() {
    // Only a bold flag is passed on, so a weight of 600 counts as regular and 700 as bold.
    font_ = platform::makeFont(platform::toQString(logFont_.lfFaceName), logFont_.lfHeight,
                               logFont_.lfWeight >= 700);
    font_.setItalic(logFont_.lfItalic != 0);
    font_.setUnderline(logFont_.lfUnderline != 0);
    font_.setStrikeOut(logFont_.lfStrikeOut != 0);
    if (logFont_.lfQuality == 1)
        font_.setStyleStrategy(QFont::NoAntialias);
}

std::vector<std::string> CTextTool::Rows(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t from = 0;
    // "a\r\n\r\nb" gives "a", "" and "b"; for "a\r\n" from reaches the size after the first row
    // and the loop ends. Empty text gives no rows.
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            rows.push_back(text.substr(from));
            break;
        }
        rows.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return rows;
}

QSize CTextTool::Measure() const {
    if (text_.empty())
        return QSize(0, 0);
    const QFontMetrics metrics(font_);
    const int ax = metrics.horizontalAdvance(QLatin1Char('A'));
    int width = 0;
    int height = 0;
    for (const std::string& row : Rows(text_)) {
        width = std::max(width, metrics.horizontalAdvance(platform::toQString(row)));
        height += metrics.height();
    }
    return QSize(width + ax / 2, height);
}

QRect CTextTool::FrameRect(int x, int y) const {
    // Painting and erasing share this rectangle, so the frame's margin is restored too: a 50 by 16
    // text at (10, 10) gives 54 by 20 at (8, 8).
    const QSize size = Measure();
    return QRect(x - 2, y - 2, size.width() + 4, size.height() + 4);
}

QRect CTextTool::DrawTextAt(CBitmapDC& target, int x, int y, bool withFrame) const {
    const QRect frame = FrameRect(x, y);
    if (!target.HasContext())
        return frame;
    {
        // The inner scope destroys the painter before Rectangle draws on the same target.
        QPainter painter(&target.Image());
        painter.setFont(font_);
        painter.setPen(ToQColor(textColor_));
        const QFontMetrics metrics(font_);
        int top = y;
        for (const std::string& row : Rows(text_)) {
            // drawText takes the baseline, hence the ascent below the row's top.
            painter.drawText(x, top + metrics.ascent(), platform::toQString(row));
            top += metrics.height();
        }
    }
    if (withFrame)
        target.Rectangle(frame, Pen{0x000000, 1, PenStyle::Dot}, Brush());
    return frame;
}

void CTextTool::RestoreUnder(int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas || !background_)
        return;
    // background_ is a copy of the whole canvas, so source and target coordinates are the same.
    const QRect frame = FrameRect(x, y);
    canvas->BitBlt(frame.x(), frame.y(), frame.width(), frame.height(), *background_, frame.x(),
                   frame.y());
}

void CTextTool::Place(int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!canvas)
        return;
    if (!background_)
        background_ = std::make_unique<CBitmapDC>();
    SaveUndoState();
    // Without a copy the text could not be erased again, so none is drawn.
    if (!background_->CopyFrom(*canvas)) {
        background_.reset();
        return;
    }
    const QSize size = Measure();
    // Centred across the click, with the lower edge just under it: a 60 by 16 text clicked at
    // (100, 50) gets left 70 and top 50 + 2 - 16 = 36.
    box_ = QRect(x - size.width() / 2, y + 2 - size.height(), size.width(), size.height());
    DrawTextAt(*canvas, box_.x(), box_.y(), true);
    InvalidateCanvas();
}

void CTextTool::Commit() {
    if (box_.width() <= 0 || box_.height() <= 0)
        return;
    // Erasing first takes the dotted frame away; the text is then painted again without it. The
    // emptied box_ makes a second call return at once.
    RestoreUnder(box_.x(), box_.y());
    if (CBitmapDC* canvas = GetCanvasBitmap())
        DrawTextAt(*canvas, box_.x(), box_.y(), false);
    InvalidateCanvas();
    box_ = QRect();
    background_.reset();
}

void CTextTool::OnButtonDown(unsigned, int x, int y) {
    moving_ = PtInRect(box_, QPoint(x, y)) ? 1 : 0;
    CBitmapDC* canvas = GetCanvasBitmap();
    if (moving_) {
        if (dragging_ || !canvas || !background_)
            return;
        // The copy must be taken between erasing and redrawing, or the text would become part of
        // its own background.
        RestoreUnder(box_.x(), box_.y());
        background_->CopyFrom(*canvas);
        last_ = box_.topLeft();
        start_ = QPoint(x, y);
        dragging_ = 1;
        CaptureMouse();
        DrawTextAt(*canvas, box_.x(), box_.y(), true);
        InvalidateCanvas();
        return;
    }
    const TextInputCallback& callback = manager_->GetTextCallback();
    if (!callback)
        return;
    // The callback works on copies, so a refusal leaves the placed text and its font as they were.
    std::string text = text_;
    ColorRef color = manager_->GetColor();
    LogFont font = logFont_;
    if (!callback(&text, &color, &font))
        return;
    Commit();
    text_ = text;
    textColor_ = manager_->GetColor();
    logFont_ = font;
    MakeFont();
    Place(x, y);
}

void CTextTool::OnMouseMove(unsigned, int x, int y) {
    CBitmapDC* canvas = GetCanvasBitmap();
    if (!moving_ || !dragging_ || !canvas)
        return;
    RestoreUnder(last_.x(), last_.y());
    // The offset counts from the press, as box_ stays put until release: box at (70, 36), pressed
    // at (100, 50), now at (110, 45) gives (80, 31).
    const QPoint position(x - start_.x() + box_.x(), y - start_.y() + box_.y());
    DrawTextAt(*canvas, position.x(), position.y(), true);
    last_ = position;
    InvalidateCanvas();
}

void CTextTool::OnButtonUp(unsigned, int x, int y) {
    if (!moving_ || !dragging_)
        return;
    ReleaseMouse();
    dragging_ = 0;
    // Erases at last_, where the text was last painted, not at box_, which still holds the place
    // before the drag.
    RestoreUnder(last_.x(), last_.y());
    box_.translate(x - start_.x(), y - start_.y());
    if (CBitmapDC* canvas = GetCanvasBitmap())
        DrawTextAt(*canvas, box_.x(), box_.y(), true);
    InvalidateCanvas();
    moving_ = 0;
}

void CTextTool::OnSetCursor(IPaintWindow* window) {
    if (!window)
        return;
    const bool over = PtInRect(box_, window->CursorPos());
    SetCursor(window, moving_ || over ? IDC_SIZEALL : kCursorText);
}

} // namespace plandra
