/*
 * Paints the toolbar's pictures side by side into one image on the mask colour, then cuts single
 * pictures out of it with that colour made transparent. ToolbarBitmap has DrawRow paint the row on
 * first use and hands out the same image afterwards; MaskedPicture takes such a row and a picture
 * number. The small drawing functions work in a 55 by 55 square with its origin at the top left,
 * and DrawRow moves that square along the row.
 */
#include "dokubox/shell/app/frame/toolbar_pictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace dokubox {

namespace {

constexpr int kSide = 55;
// Must equal the length of the list in DrawRow, which is indexed without a bounds check, and the
// number of items in resource 217, markers included.
constexpr int kCount = 11;

const QColor kOutline(60, 60, 70);
const QColor kFolder(250, 200, 80);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 110, 200);
const QColor kGreen(40, 150, 70);
const QColor kRed(210, 50, 40);

// The tab takes the first 38 percent of the width and the body starts 9 below the top, so the
// rectangle has to be higher than 9; the small folder in Tree, 12 high, keeps a body of 3.
void Folder(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 4);
    path.lineTo(r.left() + r.width() * 0.38, r.top() + 4);
    path.lineTo(r.left() + r.width() * 0.46, r.top() + 9);
    path.lineTo(r.right(), r.top() + 9);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kFolder);
    p.drawPath(path);
}

void Page(QPainter& p, QRectF r) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(kBlue, 2));
    // A page from 5 to 37, as in Copy, gets lines at 12, 18, 24 and 30.
    for (qreal y = r.top() + 7; y < r.bottom() - 4; y += 6)
        p.drawLine(QPointF(r.left() + 5, y), QPointF(r.right() - 5, y));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The direction as a unit vector; the lower bound of 1 avoids a division by zero when both
    // points coincide.
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    // The tip lies 6 beyond `to`. For Parent's arrow, ending at (27.5, 12) and pointing up, the
    // head is (27.5, 6), (36.5, 18) and (18.5, 18).
    p.drawPolygon(QPolygonF{to + d * 6, to - d * 6 + n * 9, to - d * 6 - n * 9});
}

void Home(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF{QPointF(27.5, 6), QPointF(50, 26), QPointF(5, 26)});
    p.setBrush(QColor(240, 230, 200));
    p.drawRect(QRectF(11, 26, 33, 22));
    p.setBrush(QColor(150, 90, 40));
    p.drawRect(QRectF(23, 33, 10, 15));
}

void Parent(QPainter& p) {
    Folder(p, QRectF(5, 18, 45, 30));
    Arrow(p, QPointF(27.5, 40), QPointF(27.5, 12), kGreen);
}

void ListStyle(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(5, 7, 45, 41));
    p.setBrush(kBlue);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(10 + col * 13, 12 + row * 12, 9, 8));
    }
}

void Tree(QPainter& p) {
    p.setPen(QPen(kOutline, 2));
    // The lines come first so that the folders cover their ends; the branches at 27 and 44 meet
    // the lower two folders at mid-height.
    p.drawLine(QPointF(12, 14), QPointF(12, 44));
    p.drawLine(QPointF(12, 27), QPointF(22, 27));
    p.drawLine(QPointF(12, 44), QPointF(22, 44));
    Folder(p, QRectF(5, 4, 18, 12));
    Folder(p, QRectF(22, 20, 26, 14));
    Folder(p, QRectF(22, 37, 26, 14));
}

void Copy(QPainter& p) {
    Page(p, QRectF(7, 5, 26, 32));
    Page(p, QRectF(22, 18, 26, 32));
}

void Paste(QPainter& p) {
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(7, 8, 32, 42), 3, 3);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(16, 4, 14, 8));
    Page(p, QRectF(24, 20, 25, 31));
}

void Delete(QPainter& p) {
    Page(p, QRectF(9, 5, 30, 40));
    p.setPen(QPen(kRed, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 24), QPointF(47, 47));
    p.drawLine(QPointF(47, 24), QPointF(24, 47));
}

void SaveHere(QPainter& p) {
    Folder(p, QRectF(5, 22, 45, 28));
    Arrow(p, QPointF(27.5, 4), QPointF(27.5, 34), kBlue);
}

QImage DrawRow() {
    QImage row(kSide * kCount, kSide, QImage::Format_RGB32);
    row.fill(kToolbarMaskColour);
    // Markers (0, 4, 6) have pictures of their own that no button shows.
    const std::vector<std::function<void(QPainter&)>> pictures = {
        nullptr, Home, Parent, ListStyle, nullptr, Tree, nullptr, Copy, Paste, Delete, SaveHere,
    };
    QPainter p(&row);
    for (int i = 0; i < kCount; ++i) {
        // A marker's slot holds an empty function, which would throw if called; its square stays
        // plain mask colour.
        if (!pictures[i])
            continue;
        // Save and restore undo the shift and the clip, so each shift counts from the row's start:
        // picture 5 begins at x 275.
        p.save();
        p.translate(i * kSide, 0);
        p.setClipRect(0, 0, kSide, kSide);
        // Smooth edges would blend into the mask colour: draw hard ones.
        p.setRenderHint(QPainter::Antialiasing, false);
        pictures[i](p);
        p.restore();
    }
    return row;
}

} // namespace

QImage ToolbarBitmap(int id) {
    if (id != 217 && id != 223)
        return {};
    // Both numbers share this one row, drawn once on the first valid call.
    static const QImage row = DrawRow();
    return row;
}

QPixmap MaskedPicture(const QImage& row, int index, int width, int height) {
    const QImage picture = row.copy(index * width, 0, width, height);
    QPixmap pixmap = QPixmap::fromImage(picture);
    // MaskInColor marks the pixels equal to the mask colour, and the bitmap made from them turns
    // those transparent. Only exact matches count, alpha included.
    pixmap.setMask(
        QBitmap::fromImage(picture.createMaskFromColor(kToolbarMaskColour, Qt::MaskInColor)));
    return pixmap;
}

} // namespace dokubox
