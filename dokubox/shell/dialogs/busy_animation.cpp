/*
 * Draws a looping ring of dots and supplies layout helpers for dialogs. Showing the widget starts
 * a timer, whose ticks advance the frame and request a repaint; painting derives the dots'
 * brightness from that frame, and hiding stops the ticks. Separately, dialog units become pixels
 * through a font's metrics, and two functions place a window and hand activation back.
 */
#include "dokubox/shell/dialogs/busy_animation.h"

#include "platform/fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtMath>

namespace dokubox {

namespace {
constexpr int kDots = 8;
constexpr int kFrameMs = 100;
constexpr int kDeleteClip = 212;
} // namespace

CBusyAnimation::CBusyAnimation(int clipId, QWidget* parent) : QWidget(parent), clipId(clipId) {
    setAttribute(Qt::WA_TranslucentBackground);
    timer.setInterval(kFrameMs);
    QObject::connect(&timer, &QTimer::timeout, this, [this] {
        frame = (frame + 1) % kDots;
        update();
    });
}

void CBusyAnimation::showEvent(QShowEvent*) {
    timer.start();
}
void CBusyAnimation::hideEvent(QHideEvent*) {
    timer.stop();
}

void CBusyAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor lit = clipId == kDeleteClip ? QColor(200, 40, 40) : QColor(30, 90, 200);
    const int side = qMin(width(), height());
    const QPointF centre(side / 2.0, height() / 2.0);
    const double radius = side * 0.35;
    const double dot = qMax(2.0, side * 0.09);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
        const double angle = 2 * M_PI * i / kDots;
        // Steps since the bright dot stood at i; adding kDots keeps the remainder from going
        // negative. With frame 2, dot 7 has age 3 and alpha 255 - 84 = 171; the oldest, age 7,
        // still shows at 59.
        const int age = (frame - i + kDots) % kDots;
        QColor colour = lit;
        colour.setAlpha(255 - age * 28);
        painter.setBrush(colour);
        painter.drawEllipse(centre + QPointF(radius * qCos(angle), radius * qSin(angle)), dot, dot);
    }
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The width of 52 letters over 26 is twice the average, so adding 1 before halving rounds to
    // nearest: 312 gives 12, then 6.
    baseX = qMax(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
    baseY = qMax(1, metrics.height());
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const {
    // Multiplying before dividing limits the truncation: with baseX 6, 50 units give 300 / 4 = 75
    // pixels, not 50.
    return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
}

QSize CDialogUnits::Size(int width, int height) const {
    return QSize(width * baseX / 4, height * baseY / 8);
}

QFont DialogFont() {
    return platform::makeFont(QString::fromUtf8("ＭＳ Ｐゴシック"), -12);
}

void CentreOver(QWidget* widget, QWidget* owner) {
    QRect area;
    if (owner && owner->window()->isVisible()) {
        area = owner->window()->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    const QRect frame = widget->frameGeometry();
    // move() places a window's frame.
    widget->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void ReactivateOwner(QWidget* owner) {
    if (owner != nullptr && owner->window()->isVisible()) {
        owner->window()->activateWindow();
    }
}

} // namespace dokubox
