/*
 * Draws a bar of buttons out of one strip picture and turns mouse, key and screen reader presses
 * into command numbers for a callback. Create loads a button table and must come before the bar is
 * of use; painting, hit tests and the reader's view then all read the state held in buttons_. The
 * three kinds of press meet in Press, which shows the button down, runs the command and lets the
 * button up again. A command may reload the bar or destroy it, so code after a press must not
 * count on either. The keyboard position is kept as a wish in focusIndex_, and FocusButton turns
 * it into an enabled button.
 */
#include "folvane/editor/tool_bar.h"

#include "folvane/editor/rules/tool_bar_state.h"
#include "folvane/editor/rules/tool_bar_tables.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResource>
#include <QStyleOptionFocusRect>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace folvane {

namespace {

const QColor kBarGround(192, 192, 192);
// The colour button of the text bars draws this character in its colour.
const char* const kTextColourTooltip = "文字の色";

// Red sits in the lowest byte and blue in the third: 0x0000FF becomes pure red. The top byte is
// dropped.
QColor FromColorRef(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// A mixed check, which is 2, does not count as on.
bool PressedOrOn(const ToolButton& button) {
    return button.pressed != 0 || button.check == 1;
}

// Where the menus of the command of a key press open, while it runs.
std::optional<QPoint> keyPressPlace;

} // namespace

CabsToolBar::CabsToolBar(QWidget* parent) : QWidget(parent) {
    setObjectName("absToolBar");
    // Qt no longer clears the background, so paintEvent has to cover the ground beside and below
    // the buttons itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive just while a mouse button is held, and no tooltip would
    // follow the pointer.
    setMouseTracking(true);
}

namespace {

QString StripPath(int bitmap) {
    return QString(":/folvane/strips/%1.rgb32").arg(bitmap);
}

} // namespace

// Each strip is loaded once and shared by all bars. A failed load stays in the map as a null
// image, so it is not tried again. The map has no lock: call this from one thread.
QImage CabsToolBar::Strip(int bitmap) {
    static std::map<int, QImage> held;
    const auto [at, added] = held.try_emplace(bitmap);
    if (!added) {
        return at->second;
    }
    const auto strip = std::find_if(std::begin(kToolBarStrips), std::end(kToolBarStrips),
                                    [bitmap](const ToolBarStrip& s) { return s.bitmap == bitmap; });
    const QResource resource(StripPath(bitmap));
    if (strip == std::end(kToolBarStrips) || !resource.isValid()) {
        return at->second;
    }
    const int width = strip->width;
    const int height = strip->size * kToolBarLooks;
    // Widened before multiplying, so the product is not formed in int. The rows of looks lie one
    // below the other at 4 bytes a pixel; data of another length is not used and the image stays
    // null.
    const qsizetype bytes = qsizetype{width} * height * 4;
    if (resource.compressionAlgorithm() == QResource::NoCompression && resource.size() == bytes) {
        const uchar* pixels = resource.data();
        // In place where the rows lie on 4-byte boundaries, as the image's
        // own would; else a copy.
        const QImage view(pixels, width, height, width * 4, QImage::Format_RGB32);
        // The view borrows the resource's memory, which must therefore outlive the image held in
        // the map.
        at->second = reinterpret_cast<quintptr>(pixels) % 4 == 0 ? view : view.copy();
    } else if (const QByteArray data = resource.uncompressedData(); data.size() == bytes) {
        // The unpacked bytes die with data at the end of this branch, so the image needs its own
        // copy.
        at->second = QImage(reinterpret_cast<const uchar*>(data.constData()), width, height,
                            width * 4, QImage::Format_RGB32)
                         .copy();
    }
    return at->second;
}

// May be called again on a living bar: buttons, strip, tip and focus position all start afresh.
// The result tells whether the strip's resource exists; the bar is set up and shown even when it
// is false.
bool CabsToolBar::Create(const QRect& rect, ToolBarTable table, int bitmap, int size,
                         std::function<void(int)> sink) {
    buttons_.Load(table);
    stripBitmap_ = bitmap;
    strip_ = QImage();
    size_ = size;
    sink_ = std::move(sink);
    hoverText_.clear();
    tipText_ = QString::fromUtf8(kInitialTip);
    lastHovered_ = -1;
    focusIndex_ = 0;
    // Needs the table loaded above. TabFocus lets Tab reach the bar while a click leaves the focus
    // where it was.
    setFocusPolicy(buttons_.count() > 0 ? Qt::TabFocus : Qt::NoFocus);
    setGeometry(rect);
    show();
    return QFile::exists(StripPath(bitmap));
}

void CabsToolBar::paintEvent(QPaintEvent* /*event*/) {
    // Fetched at the first paint after Create. For a strip that could not be loaded, later paints
    // cost just a map lookup.
    if (strip_.isNull()) {
        strip_ = Strip(stripBitmap_);
    }
    QPainter p(this);
    // 9 points at 96 dots an inch.
    p.setFont(platform::makeFont(QString::fromUtf8("ＭＳ Ｐゴシック"), -12));
    const int width = this->width();
    for (int i = 0; i < buttons_.count(); ++i) {
        const ToolButton& button = buttons_[i];
        const QRect at = buttons_.ButtonRect(i, width, size_);
        p.drawImage(at.topLeft(), strip_, buttons_.SourceRect(i, size_));
        const int shift = PressedOrOn(button) ? 1 : 0;
        if (button.kind == kColourButton) {
            // Both corner points belong to the rectangle: at size 36 it runs from 8 to 26 across
            // and 9 to 27 down, 19 by 19 pixels.
            p.fillRect(QRect(QPoint(at.x() + 8 + shift, at.y() + 9 + shift),
                             QPoint(at.x() + size_ - 10 + shift, at.y() + size_ - 9 + shift)),
                       FromColorRef(button.colour));
        }
        // The button is known by its tooltip's text, so the table's wording must match the
        // constant byte for byte. The null test has to come before strcmp.
        if (button.kind != kTextButton && button.tooltip != nullptr &&
            std::strcmp(button.tooltip, kTextColourTooltip) == 0) {
            // Keeps this large font and pen from reaching the buttons drawn after it.
            p.save();
            p.setFont(platform::makeFont(QString::fromUtf8("ＭＳ ゴシック"), 30));
            p.setPen(FromColorRef(button.colour));
            const int press = button.pressed != 0 ? 2 : 0;
            p.drawText(QRect(QPoint(at.x() + 1 + press, at.y() + 1 + press),
                             QPoint(at.right() - 2 + press, at.bottom() - 2 + press)),
                       Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8("あ"));
            p.restore();
        }
        if (button.kind == kTextButton) {
            // The margins swap from 1 and 2 to 2 and 1, which moves the text one pixel right and
            // down without changing its field.
            const int in = PressedOrOn(button) ? 2 : 1;
            const int out = PressedOrOn(button) ? 1 : 2;
            p.setPen(Qt::black);
            p.drawText(QRect(QPoint(at.x() + in, at.y() + in),
                             QPoint(at.right() - out, at.bottom() - out)),
                       Qt::AlignCenter | Qt::TextSingleLine,
                       platform::toQString(std::string(button.text.data())));
        }
    }
    const QRect rest = buttons_.RowRest(width, size_);
    p.fillRect(rest, kBarGround);
    // Below the last row the ground shows too.
    p.fillRect(QRect(0, rest.bottom() + 1, width, height()), kBarGround);
    // Drawn last, so that no button picture covers the frame.
    if (const int focus = FocusButton(); hasFocus() && focus >= 0) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = buttons_.ButtonRect(focus, width, size_).adjusted(3, 3, -3, -3);
        frame.backgroundColor = kBarGround;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &p, this);
    }
}

void CabsToolBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int i = buttons_.HitTest(event->position().toPoint(), width(), size_);
    // Ground and disabled buttons both give a negative index; the press ends here and is not
    // passed to the parent.
    if (i < 0) {
        return;
    }
    Press(i);
}

void CabsToolBar::Press(int i) {
    if (i < 0 || i >= buttons_.count() || buttons_.IsDisabled(i)) {
        return;
    }
    ToolButton& button = buttons_[i];
    const int command = button.command;
    // Painted at once with repaint, as the sleep below blocks the event loop and an update would
    // come too late to be seen.
    button.pressed = 1;
    repaint();
    if (sink_) {
        QThread::msleep(kPressMilliseconds);
        // The command may open a dialog, during which this bar can go.
        const QPointer<CabsToolBar> self(this);
        sink_(command);
        // With the bar gone no member may be touched any more, not even to release the button.
        if (self == nullptr) {
            return;
        }
    }
    // The command may have loaded other buttons: find this one again.
    if (ToolButton* again = buttons_.Find(command); again != nullptr) {
        again->pressed = 0;
    }
    repaint();
}

std::optional<QPoint> CabsToolBar::KeyPressPlace() {
    return keyPressPlace;
}

// A menu opened by a key goes below its button; otherwise it opens 8 pixels right of and below the
// pointer, so (100, 50) gives (108, 58).
QPoint CabsToolBar::MenuPlace() {
    return keyPressPlace.value_or(QCursor::pos() + QPoint(8, 8));
}

// Looks from focusIndex_ to the end, then back towards the start, and gives -1 if no button is
// enabled. With focusIndex_ 1 and buttons 1 and 2 disabled the answer is 3. focusIndex_ itself is
// left alone, so the focus returns to button 1 once that is enabled again.
int CabsToolBar::FocusButton() const {
    const int count = buttons_.count();
    // The index may be beyond a newly loaded table; the inner max keeps the clamp's range valid
    // for an empty one.
    const int from = std::clamp(focusIndex_, 0, std::max(count - 1, 0));
    for (int i = from; i < count; ++i) {
        if (!buttons_.IsDisabled(i)) {
            return i;
        }
    }
    for (int i = from - 1; i >= 0; --i) {
        if (!buttons_.IsDisabled(i)) {
            return i;
        }
    }
    return -1;
}

// how is 0 for the first enabled button, 2 for the last, and -1 or 1 for a step, which skips
// disabled buttons and does not wrap at the ends.
void CabsToolBar::MoveFocus(int how) {
    const int count = buttons_.count();
    int to = -1;
    if (how == 0 || how == 2) {
        for (int k = 0; k < count; ++k) {
            const int i = how == 0 ? k : count - 1 - k;
            if (!buttons_.IsDisabled(i)) {
                to = i;
                break;
            }
        }
    } else {
        for (int i = FocusButton() + how; i >= 0 && i < count; i += how) {
            if (!buttons_.IsDisabled(i)) {
                to = i;
                break;
            }
        }
    }
    // Nothing found or nothing changed: no repaint, and readers are not told again.
    if (to < 0 || to == FocusButton()) {
        return;
    }
    focusIndex_ = to;
    update();
    TellReadersOfFocus();
}

void CabsToolBar::TellReadersOfFocus() {
    platform::notifyDrawnControlFocused(this, FocusButton());
}

platform::DrawnControl CabsToolBar::drawnControl(int index) const {
    platform::DrawnControl control;
    if (index < 0 || index >= buttons_.count()) {
        return control;
    }
    const ToolButton& button = buttons_[index];
    const QString tooltip =
        button.tooltip != nullptr ? QString::fromUtf8(button.tooltip) : QString();
    const char* caption =
        button.kind == kTextButton ? nullptr : ToolButtonCaption(stripBitmap_, button.image);
    if (caption != nullptr) {
        control.name = QString::fromUtf8(caption);
        control.description = tooltip;
    } else {
        // A button without a caption of its picture: its tip, and what it
        // shows.
        control.name = tooltip;
        // Trimmed because a text may carry a leading blank for its look in the field; the name
        // then has a single space, as in "文字の大きさ 24".
        const QString shown = platform::toQString(std::string(button.text.data())).trimmed();
        if (!shown.isEmpty()) {
            control.name += QLatin1Char(' ') + shown;
        }
    }
    control.rect = buttons_.ButtonRect(index, width(), size_);
    control.enabled = !buttons_.IsDisabled(index);
    control.pressed = button.pressed != 0;
    control.focusable = true;
    control.focused = FocusButton() == index;
    // The check value is reported for toggles alone: 1 as checked, 2 as mixed.
    if (IsToggleButton(button.command)) {
        control.checkable = true;
        control.checked = button.check == 1;
        control.mixed = button.check == 2;
    }
    return control;
}

bool CabsToolBar::pressDrawnControl(int index) {
    if (index < 0 || index >= buttons_.count() || buttons_.IsDisabled(index)) {
        return false;
    }
    // The bar may be gone when this returns, so nothing of it is read afterwards.
    Press(index);
    return true;
}

void CabsToolBar::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveFocus(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveFocus(1);
        break;
    case Qt::Key_Home:
        MoveFocus(0);
        break;
    case Qt::Key_End:
        MoveFocus(2);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const int focus = FocusButton();
        // A held key repeats, but its command is sent once.
        if (focus < 0 || event->isAutoRepeat()) {
            break;
        }
        const QRect place = buttons_.ButtonRect(focus, width(), size_);
        // Set before the press, so that MenuPlace finds it while the command runs. bottomLeft is
        // the button's last row, hence one pixel more: a 36 pixel button in the top row gives y
        // 36.
        keyPressPlace = mapToGlobal(place.bottomLeft() + QPoint(0, 1));
        const QPointer<CabsToolBar> self(this);
        Press(focus);
        // Not a member, so it can be cleared even if the bar is gone. Left set, it would also
        // place the menus of later mouse clicks.
        keyPressPlace.reset();
        if (self != nullptr) {
            TellReadersOfFocus();
        }
        break;
    }
    case Qt::Key_Escape:
        // A parent that takes no focus leaves the keys on the bar.
        if (QWidget* owner = parentWidget();
            owner != nullptr && owner->focusPolicy() != Qt::NoFocus) {
            owner->setFocus(Qt::OtherFocusReason);
        }
        break;
    case Qt::Key_F6:
        // The window's pane key goes on to it.
        event->ignore();
        return;
    default:
        // Nothing of the bar's reaches the page's keys.
        break;
    }
    event->accept();
}

void CabsToolBar::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Settles on the button in fact enabled now, so later steps start from there; 0 stands in when
    // there is none.
    focusIndex_ = std::max(FocusButton(), 0);
    update();
    // After the bar's own focus event, which the focus change sends once
    // this has run.
    QTimer::singleShot(0, this, [this] { TellReadersOfFocus(); });
}

void CabsToolBar::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CabsToolBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    SetHover(buttons_.HitTest(at, width(), size_), at);
    QWidget::mouseMoveEvent(event);
}

void CabsToolBar::leaveEvent(QEvent* event) {
    // A point outside the bar, so SetHover hides the tip and does not take it for the ground.
    SetHover(-1, QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

// A negative index stands for the ground, a disabled button or a place outside the bar; the point
// tells them apart.
void CabsToolBar::SetHover(int index, QPoint at) {
    const QString text = index < 0 || buttons_[index].tooltip == nullptr
                             ? QString()
                             : QString::fromUtf8(buttons_[index].tooltip);
    if (text != hoverText_) {
        hoverText_ = text;
        update();
    }
    if (index < 0) {
        lastHovered_ = -1;
        // The tip belongs to the whole bar: its ground shows the tip's text;
        // a disabled button shows none.
        if (rect().contains(at) && !OverButton(at)) {
            QToolTip::showText(mapToGlobal(at + QPoint(0, 20)), tipText_, this, rect());
        } else {
            QToolTip::hideText();
        }
        return;
    }
    // On the way from one button straight to the next, the old tip is taken down before the new
    // one is placed.
    if (index != lastHovered_) {
        QToolTip::hideText();
        lastHovered_ = index;
    }
    // Remembered for the ground, which goes on showing the text of the button hovered last.
    tipText_ = hoverText_;
    const QRect place = buttons_.ButtonRect(index, width(), size_);
    QToolTip::showText(mapToGlobal(place.bottomLeft()), hoverText_, this, place);
}

// Counts disabled buttons too, which the hit test leaves out.
bool CabsToolBar::OverButton(QPoint at) const {
    for (int i = 0; i < buttons_.count(); ++i) {
        if (buttons_.ButtonRect(i, width(), size_).contains(at)) {
            return true;
        }
    }
    return false;
}

// tipText_ is kept, so the ground still shows the last button's text afterwards.
void CabsToolBar::ForgetHover() {
    lastHovered_ = -1;
    if (!hoverText_.isEmpty()) {
        hoverText_.clear();
        QToolTip::hideText();
        update();
    }
}

} // namespace folvane
