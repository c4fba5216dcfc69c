/*
 * Paints and runs the small controls of the registration pages. The button and the heading draw
 * themselves entirely in paintEvent from stored colours, sizes and text; the setters of the button
 * only store values and ask for a repaint. The edit ties its input-method state to the focus
 * events, and the combo box builds its tooltip once, in its constructor, through WrapTipText.
 * Fonts for painting come from RegisterFont at each paint, so they follow the widget's current
 * resolution.
 */
#include "dokubox/shell/register/register_controls.h"

#include "dokubox/shell/register/register_resources.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QBitmap>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace dokubox {

namespace {

// Captions and headings are cut to this many characters before drawing; a button's description is
// not.
constexpr int kMaxWindowText = 259;

// One ring of a three-dimensional edge on r: the top and left sides in one
// colour, the bottom and right sides (when all four are drawn) in another.
void EdgeRing(QPainter& p, const QRect& r, QRgb topLeft, QRgb bottomRight, bool allSides) {
    // With all four sides drawn, the top and left strips stop one pixel short, so the top right
    // and bottom left corners keep the second colour. On a ring 10 pixels wide the top strip
    // covers 0 to 8.
    if (allSides) {
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(bottomRight));
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), QColor(bottomRight));
    }
    const int cut = allSides ? 1 : 0;
    p.fillRect(QRect(r.left(), r.top(), r.width() - cut, 1), QColor(topLeft));
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - cut), QColor(topLeft));
}

void SunkenEdge(QPainter& p, const QRect& r, bool allSides) {
    EdgeRing(p, r, kEdgeShadow, kEdgeHighlight, allSides);
    // The second ring lies one pixel further in, which makes the whole edge two pixels thick.
    EdgeRing(p, r.adjusted(1, 1, -1, -1), kEdgeDarkShadow, kEdgeLight, allSides);
}

void RaisedEdge(QPainter& p, const QRect& r) {
    EdgeRing(p, r, kEdgeLight, kEdgeDarkShadow, true);
    EdgeRing(p, r.adjusted(1, 1, -1, -1), kEdgeHighlight, kEdgeShadow, true);
}

Qt::Alignment Horizontal(Qt::Alignment alignment) {
    if (alignment & Qt::AlignLeft) {
        return Qt::AlignLeft;
    }
    if (alignment & Qt::AlignRight) {
        return Qt::AlignRight;
    }
    return Qt::AlignHCenter;
}

} // namespace

QFont RegisterFont(const QWidget& widget, int pointSize) {
    // A size in tenths of a point at the screen's vertical resolution.
    const int pixels = (pointSize * 10 * widget.logicalDpiY() + 360) / 720;
    // Adding 360, half the divisor, rounds to the nearest pixel: 11 points at 96 dpi give (10560 +
    // 360) / 720 = 15, where the exact size is 14.67.
    return platform::makeFont(QString::fromUtf8("ＭＳ Ｐゴシック"), -pixels);
}

CImageTextButton::CImageTextButton(int captionPointSize, QRgb captionColor, QRgb backColor,
                                   bool framed, QWidget* parent)
    : QAbstractButton(parent), m_captionPointSize(captionPointSize), m_captionColor(captionColor),
      m_backColor(backColor), m_framed(framed) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

bool CImageTextButton::SetImage(int bitmapId, int width, int height) {
    const QImage bitmap = RegisterBitmap(bitmapId);
    // An unknown number leaves the previous picture and its size in place.
    if (bitmap.isNull()) {
        return false;
    }
    QPixmap picture = QPixmap::fromImage(bitmap.copy(0, 0, width, height));
    // The mask is made from the same cropped area as the picture, because setMask needs a mask of
    // the pixmap's own size.
    picture.setMask(
        QBitmap::fromImage(bitmap.copy(0, 0, width, height)
                               .createMaskFromColor(kRegisterMaskColour, Qt::MaskInColor)));
    m_image = picture;
    m_imageSize = QSize(width, height);
    update();
    return true;
}

void CImageTextButton::SetDescription(const QString& text, int pointSize, QRgb color) {
    m_description = text;
    m_descriptionPointSize = pointSize;
    m_descriptionColor = color;
    update();
}

void CImageTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(m_backColor));
    QRect c = r.adjusted(4, 2, -4, -2);
    const bool pressed = isDown();
    int offset = 0;
    if (pressed) {
        SunkenEdge(p, r, m_framed);
        // Only the picture moves by this offset while the button is down; the caption and the
        // description keep their place.
        offset = 2;
    } else if (m_framed) {
        RaisedEdge(p, r);
    }
    if (!m_image.isNull()) {
        p.drawPixmap(c.left() + offset, c.top() + (c.height() - m_imageSize.height()) / 2 + offset,
                     m_image);
        // The text area begins 12 pixels to the right of the picture; without a picture it keeps
        // the full inner width.
        c.setLeft(c.left() + m_imageSize.width() + 12);
    }
    const QString caption = text().left(kMaxWindowText);
    if (m_description.isEmpty()) {
        p.save();
        p.setFont(RegisterFont(*this, m_captionPointSize));
        p.setPen(QColor(m_captionColor));
        p.drawText(c, Qt::TextSingleLine | Qt::AlignVCenter | Horizontal(m_alignment), caption);
        p.restore();
    } else {
        // The caption gets the upper two fifths and the description the rest. A button 40 pixels
        // high has an inner area of 36 from row 2: split is 2 + 72 / 5 = 16, so the parts are 14
        // and 22 high. The caption is left-aligned here whatever m_alignment says.
        const int split = c.top() + c.height() * 2 / 5;
        const QRect captionRect(c.left(), c.top(), c.width(), split - c.top());
        const QRect descriptionRect(c.left(), split, c.width(), c.bottom() + 1 - split);
        p.save();
        p.setFont(RegisterFont(*this, m_captionPointSize));
        p.setPen(QColor(m_captionColor));
        p.drawText(captionRect, Qt::TextSingleLine | Qt::AlignVCenter | Qt::AlignLeft, caption);
        p.restore();
        p.save();
        p.setFont(RegisterFont(*this, m_descriptionPointSize));
        p.setPen(QColor(m_descriptionColor));
        QString rows = m_description;
        rows.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        p.drawText(descriptionRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, rows);
        p.restore();
    }
    if (m_framed && hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's right and bottom,
        // so 4 is taken off there to leave the same 3-pixel margin on all sides.
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

CHeadingLabel::CHeadingLabel(int pointSize, QRgb textColor, int lineWidth, QWidget* parent)
    : QLabel(parent), m_pointSize(pointSize), m_textColor(textColor), m_lineWidth(lineWidth),
      m_lineColor(textColor) {}

void CHeadingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    // The line runs along the bottom of the label, inside it.
    p.fillRect(QRect(r.left(), r.bottom() + 1 - m_lineWidth, r.width(), m_lineWidth),
               QColor(m_lineColor));
    p.save();
    p.setFont(RegisterFont(*this, m_pointSize));
    p.setPen(QColor(m_textColor));
    p.drawText(r, Qt::TextWordWrap | Qt::AlignTop | Horizontal(alignment()),
               text().left(kMaxWindowText));
    p.restore();
}

CImeEdit::CImeEdit(QWidget* parent) : QLineEdit(parent) {
    // The edit starts with the input method off, since it does not have the focus yet.
    SetImeOpen(false);
}

bool CImeEdit::IsImeOpen() const {
    return testAttribute(Qt::WA_InputMethodEnabled);
}

void CImeEdit::SetImeOpen(bool open) {
    setAttribute(Qt::WA_InputMethodEnabled, open);
    setInputMethodHints(open ? Qt::ImhNone : Qt::ImhLatinOnly);
    // The platform's input method has to be told of a change only while this widget is the one it
    // serves.
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    }
}

void CImeEdit::focusInEvent(QFocusEvent* event) {
    SetImeOpen(true);
    QLineEdit::focusInEvent(event);
}

void CImeEdit::focusOutEvent(QFocusEvent* event) {
    SetImeOpen(false);
    QLineEdit::focusOutEvent(event);
}

CTipComboBox::CTipComboBox(int controlId, QWidget* parent) : QComboBox(parent) {
    // Number 0 means no tip and skips the string table.
    const std::string tip = controlId != 0 ? RegisterString(controlId) : std::string();
    if (!tip.empty()) {
        setToolTip(WrapTipText(platform::toQString(tip), kTipWidth));
    }
}

QString WrapTipText(const QString& text, int width) {
    // Measuring in the tooltip's own font is what makes the pixel width hold when the tip is
    // shown.
    QTextLayout layout(text, QToolTip::font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // createLine returns an invalid line once the text is used up. The width must be set before
    // the line's length is read, as it decides where the line breaks.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString row = text.mid(line.textStart(), line.textLength());
        // The blanks at which a line was broken stay at its end, so they are trimmed before the
        // rows are joined.
        while (!row.isEmpty() && row.back().isSpace()) {
            row.chop(1);
        }
        lines.append(row);
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace dokubox
