#pragma once
// The four small controls that give the registration pages their look: a
// button drawn by itself with an optional picture and an optional
// description below its caption, a heading with a line under it, an edit
// that switches the input method on while it has the focus, and a combo box
// whose tooltip comes from the string table.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cstdint>

namespace dokubox {

// A colour reference as the resources give it: red in the lowest byte, then
// green, then blue.
constexpr QRgb FromColorRef(std::uint32_t colorRef) {
    return qRgb(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// A font of the registration pages: "ＭＳ Ｐゴシック" at a size in points, for
// the vertical resolution of the widget's screen.
QFont RegisterFont(const QWidget& widget, int pointSize);

// The colours of the three-dimensional edges of the buttons.
inline constexpr QRgb kEdgeHighlight = 0xFFFFFFFF;
inline constexpr QRgb kEdgeLight = 0xFFE3E3E3;
inline constexpr QRgb kEdgeShadow = 0xFFA0A0A0;
inline constexpr QRgb kEdgeDarkShadow = 0xFF696969;

class CImageTextButton : public QAbstractButton {
public:
    // framed: raised and sunken edges on all four sides and a focus
    // rectangle; unframed buttons show only a sunken left and top edge while
    // pressed.
    CImageTextButton(int captionPointSize, QRgb captionColor, QRgb backColor, bool framed,
                     QWidget* parent = nullptr);

    // The picture of a bitmap resource, its magenta made see-through; false
    // for a number the resources do not have.
    bool SetImage(int bitmapId, int width, int height);
    void SetDescription(const QString& text, int pointSize, QRgb color);
    // Where a caption without description goes: Qt::AlignLeft, Qt::AlignRight,
    // anything else centres it.
    void SetCaptionAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    const QString& Description() const { return m_description; }
    bool IsFramed() const { return m_framed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image; // null when there is no picture
    QSize m_imageSize;
    QString m_description;
    int m_captionPointSize;
    int m_descriptionPointSize = 9;
    QRgb m_captionColor;
    QRgb m_descriptionColor = 0xFF000000;
    QRgb m_backColor;
    bool m_framed;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};

// The label's horizontal alignment decides where the text goes: centred,
// right or (otherwise) left, wrapped at words, from the top.
class CHeadingLabel : public QLabel {
public:
    CHeadingLabel(int pointSize, QRgb textColor, int lineWidth, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pointSize;
    QRgb m_textColor;
    int m_lineWidth;
    QRgb m_lineColor;
};

// The input method is enabled while the edit has the focus and disabled
// once it loses it: Qt has no open status of its own, so the widget's
// input-method attribute and hints stand for it.
class CImeEdit : public QLineEdit {
public:
    explicit CImeEdit(QWidget* parent = nullptr);
    bool IsImeOpen() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetImeOpen(bool open);
};

// The tooltip is the string of the control's number in the string table,
// wrapped at kTipWidth pixels; a number of 0, or one the table does not
// have, gives none.
class CTipComboBox : public QComboBox {
public:
    static constexpr int kTipWidth = 200;
    explicit CTipComboBox(int controlId, QWidget* parent = nullptr);
};

// The text broken into lines of at most `width` pixels in the font of the
// tooltips, at word boundaries or between Japanese characters.
QString WrapTipText(const QString& text, int width);

} // namespace dokubox
