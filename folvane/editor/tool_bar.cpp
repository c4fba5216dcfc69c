#include "folvane/editor/tool_bar.h"

#include "folvane/editor/rules/tool_bar_tables.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>
#include <QThread>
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

QColor FromColorRef(uint32_t c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

bool PressedOrOn(const ToolButton& button) {
    return button.pressed != 0 || button.check == 1;
}

} // namespace

CabsToolBar::CabsToolBar(QWidget* parent) : QWidget(parent) {
    setObjectName("absToolBar");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

namespace {

QString StripPath(int bitmap) {
    return QString(":/folvane/strips/%1.rgb32").arg(bitmap);
}

} // namespace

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
    const qsizetype bytes = qsizetype{width} * height * 4;
    if (resource.compressionAlgorithm() == QResource::NoCompression && resource.size() == bytes) {
        const uchar* pixels = resource.data();
        // In place where the rows lie on 4-byte boundaries, as the image's
        // own would; else a copy.
        const QImage view(pixels, width, height, width * 4, QImage::Format_RGB32);
        at->second = reinterpret_cast<quintptr>(pixels) % 4 == 0 ? view : view.copy();
    } else if (const QByteArray data = resource.uncompressedData(); data.size() == bytes) {
        at->second = QImage(reinterpret_cast<const uchar*>(data.constData()), width, height,
                            width * 4, QImage::Format_RGB32)
                         .copy();
    }
    return at->second;
}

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
    setGeometry(rect);
    show();
    return QFile::exists(StripPath(bitmap));
}

void CabsToolBar::paintEvent(QPaintEvent* /*event*/) {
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
            p.fillRect(QRect(QPoint(at.x() + 8 + shift, at.y() + 9 + shift),
                             QPoint(at.x() + size_ - 10 + shift, at.y() + size_ - 9 + shift)),
                       FromColorRef(button.colour));
        }
        if (button.kind != kTextButton && button.tooltip != nullptr &&
            std::strcmp(button.tooltip, kTextColourTooltip) == 0) {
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
}

void CabsToolBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int i = buttons_.HitTest(event->position().toPoint(), width(), size_);
    if (i < 0) {
        return;
    }
    ToolButton& button = buttons_[i];
    const int command = button.command;
    button.pressed = 1;
    repaint();
    if (sink_) {
        QThread::msleep(kPressMilliseconds);
        sink_(command);
    }
    // The command may have loaded other buttons: find this one again.
    if (ToolButton* again = buttons_.Find(command); again != nullptr) {
        again->pressed = 0;
    }
    repaint();
}

void CabsToolBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    SetHover(buttons_.HitTest(at, width(), size_), at);
    QWidget::mouseMoveEvent(event);
}

void CabsToolBar::leaveEvent(QEvent* event) {
    SetHover(-1, QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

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
    if (index != lastHovered_) {
        QToolTip::hideText();
        lastHovered_ = index;
    }
    tipText_ = hoverText_;
    const QRect place = buttons_.ButtonRect(index, width(), size_);
    QToolTip::showText(mapToGlobal(place.bottomLeft()), hoverText_, this, place);
}

bool CabsToolBar::OverButton(QPoint at) const {
    for (int i = 0; i < buttons_.count(); ++i) {
        if (buttons_.ButtonRect(i, width(), size_).contains(at)) {
            return true;
        }
    }
    return false;
}

void CabsToolBar::ForgetHover() {
    lastHovered_ = -1;
    if (!hoverText_.isEmpty()) {
        hoverText_.clear();
        QToolTip::hideText();
        update();
    }
}

} // namespace folvane
