#include "dokubox/shell/register/register_resources.h"

#include "platform/text.h"

#include <QPainter>
#include <QPainterPath>

namespace dokubox {

namespace {

const QColor kOutline(60, 60, 70);
const QColor kPaper(255, 255, 255);
const QColor kFold(215, 222, 235);
const QColor kLines(40, 110, 200);

// A sheet with its top right corner folded over and a few lines of text.
void Sheet(QPainter& p, QRectF r) {
    const qreal fold = r.width() * 0.3;
    QPainterPath outline;
    outline.moveTo(r.topLeft());
    outline.lineTo(r.right() - fold, r.top());
    outline.lineTo(r.right(), r.top() + fold);
    outline.lineTo(r.bottomRight());
    outline.lineTo(r.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawPath(outline);
    p.setBrush(kFold);
    p.drawPolygon(QPolygonF{QPointF(r.right() - fold, r.top()),
                            QPointF(r.right() - fold, r.top() + fold),
                            QPointF(r.right(), r.top() + fold)});
    p.setPen(QPen(kLines, 2));
    for (qreal y = r.top() + fold + 5; y < r.bottom() - 3; y += 5) {
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
}

} // namespace

QImage RegisterBitmap(int id) {
    if (id != kSingleFileBitmap && id != kFileGroupBitmap) {
        return {};
    }
    // Drawn smooth on a clear image, then every pixel made either fully
    // drawn or the mask colour, so that no blend with magenta shows once the
    // mask is cut out.
    QImage drawn(kRegisterBitmapSide, kRegisterBitmapSide, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    if (id == kSingleFileBitmap) {
        Sheet(p, QRectF(9.5, 3.5, 29, 41));
    } else {
        Sheet(p, QRectF(3.5, 2.5, 25, 33));
        Sheet(p, QRectF(11.5, 7.5, 25, 33));
        Sheet(p, QRectF(19.5, 12.5, 25, 33));
    }
    p.end();
    QImage image(kRegisterBitmapSide, kRegisterBitmapSide, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            image.setPixel(x, y, qAlpha(pixel) >= 128 ? (pixel | 0xFF000000) : kRegisterMaskColour);
        }
    }
    return image;
}

std::string RegisterString(int id) {
    if (id == 232) {
        return platform::sjis("グループの中から代表して開くファイルを選択します "
                              "ＨＴＭＬファイルの場合は最初に開く「index.html」等を指定します");
    }
    return {};
}

} // namespace dokubox
