// Draws the desk tool's pictures into a folder at build time:
//
//   plandra-artwork <folder>
//
// bitmaps/<n>.bmp (the small pictures 133 to 141, the stamps 142 to 145 and
// the tool bar strip 207, all on magenta, the colour left out when drawn),
// toolbars/207.bin (the tool bar's items), cursors/<n>.png (32 x 32) and
// icons/128.png (the tray icon). Nothing here draws text, so no application
// object is needed.
//
//   plandra-artwork --theme-icon <folder> <name>
//
// The program's icon for the desktop's theme (platform/icon_files.h).

#include "plandra/app/artwork/artwork_table.h"

#include "platform/icon_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cstdio>
#include <functional>

namespace plandra {
namespace {

// Background of each picture made by Draw. A shape must not use this exact colour, or its own
// pixels would be left out along with the background.
const QColor kKey(255, 0, 255);
const QColor kOutline(0, 0, 0);
const QColor kArrowRed(220, 0, 0);
const QColor kSkin(255, 214, 170);

using Drawing = std::function<void(QPainter&, const QRect&)>;

// Runs a drawing on a key-coloured picture. The format has no alpha channel, so the key colour
// alone tells background from shape, and a blended edge pixel would no longer match it.
QImage Draw(int width, int height, const Drawing& drawing) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter painter(&image);
    // No blending with the key colour at the edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawing(painter, QRect(0, 0, width, height));
    return image;
}

// An arrow pointing to the upper left, filling the box.
void Arrow(QPainter& p, const QRect& box) {
    const double w = box.width();
    const double h = box.height();
    QPolygonF shape;
    // Corners as fractions of the box: the tip first, then one barb, the shaft and the other barb.
    // The points mirror each other across the diagonal, so moving one means swapping its x and y
    // for its partner.
    shape << QPointF(0.05, 0.05) << QPointF(0.62, 0.12) << QPointF(0.45, 0.30)
          << QPointF(0.92, 0.77) << QPointF(0.77, 0.92) << QPointF(0.30, 0.45)
          << QPointF(0.12, 0.62);
    // Scaling by one less than the size keeps a fraction of 1 on the last pixel. In the 10-pixel
    // box at 3, the fraction 0.92 lands at 3 + 0.92 * 9 = 11.28.
    for (QPointF& point : shape)
        point = QPointF(box.x() + point.x() * (w - 1), box.y() + point.y() * (h - 1));
    p.setPen(QPen(kOutline, w >= 64 ? 3 : 1));
    p.setBrush(kArrowRed);
    p.drawPolygon(shape);
}

// A hand whose index finger points up.
void Finger(QPainter& p, const QRect& box) {
    // One less than the box, as in Arrow, which is why the pen tests below compare with 63: a
    // 64-pixel box gets the thick outline in both shapes.
    const double w = box.width() - 1;
    const double h = box.height() - 1;
    const auto at = [&](double x, double y) { return QPointF(box.x() + x * w, box.y() + y * h); };
    QPainterPath hand;
    // The upright finger, overlapping the fist below it between 0.45 and 0.62 of the height.
    hand.addRoundedRect(QRectF(at(0.38, 0.04), at(0.58, 0.62)), w * 0.08, w * 0.08);
    hand.addRoundedRect(QRectF(at(0.22, 0.45), at(0.86, 0.96)), w * 0.12, w * 0.12);
    p.setPen(QPen(kOutline, w >= 63 ? 3 : 1));
    p.setBrush(kSkin);
    // Merging the two overlapping rectangles leaves one outer outline; drawn as they are, their
    // edges would cross inside the hand.
    p.drawPath(hand.simplified());
    p.setPen(QPen(kOutline, w >= 63 ? 2 : 1));
    for (const double x : {0.58, 0.72})
        p.drawLine(at(x, 0.52), at(x, 0.70));
}

// A bar centred in the box with one free pixel at each side. In a 16-pixel box the centre row is
// 7, so a thickness of 8 starts at row 3 and fills rows 3 to 10.
void WidthPicture(QPainter& p, const QRect& box, int thickness) {
    p.fillRect(QRect(box.x() + 1, box.center().y() - thickness / 2, box.width() - 2, thickness),
               kOutline);
}

// The tool bar's pictures, in item order: free line, eraser, colour pick,
// stamp, the one the row marker takes, line, arrow, ellipse, rectangle.
void ToolPicture(QPainter& p, const QRect& box, int index) {
    // Starting pen and brush for each picture; the cases change only what differs. Apart from the
    // finger, the shapes use fixed coordinates for a 16 x 15 cell and ignore the box.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::NoBrush);
    // The index is the position in kToolBar207Items, so reordering that table means reordering
    // these cases.
    switch (index) {
    case 0: {
        QPainterPath squiggle(QPointF(1, 12));
        squiggle.cubicTo(QPointF(4, 0), QPointF(8, 15), QPointF(14, 2));
        p.setPen(QPen(kOutline, 2));
        p.drawPath(squiggle);
        break;
    }
    case 1:
        p.setBrush(QColor(255, 160, 190));
        p.drawPolygon(QPolygon({QPoint(2, 10), QPoint(8, 3), QPoint(14, 7), QPoint(8, 13)}));
        break;
    case 2:
        p.setBrush(QColor(80, 80, 80));
        p.drawPolygon(
            QPolygon({QPoint(1, 14), QPoint(2, 11), QPoint(9, 4), QPoint(11, 6), QPoint(4, 13)}));
        p.drawRect(QRect(10, 1, 4, 4));
        break;
    case 3:
        Finger(p, box);
        break;
    // Item 32900 keeps a blank cell, so that the pictures after it stay at their own positions in
    // the strip.
    case 4:
        break;
    case 5:
        p.setPen(QPen(kOutline, 2));
        p.drawLine(2, 13, 13, 2);
        break;
    case 6:
        p.setPen(QPen(kOutline, 2));
        p.drawLine(2, 13, 13, 2);
        // Two short strokes back from the line's upper end form the arrow head.
        p.drawLine(13, 2, 7, 3);
        p.drawLine(13, 2, 12, 8);
        break;
    case 7:
        p.drawEllipse(QRect(1, 3, 13, 9));
        break;
    default:
        p.drawRect(QRect(2, 2, 11, 10));
        break;
    }
}

// Draws one cursor on a transparent ground. The shapes are placed to suit the hot spots in
// kCursorSpots: the dropper's line in 160 starts at its spot (1, 30). Moving a shape therefore
// means moving its spot as well.
QImage Cursor(int number) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen black(Qt::black, 1);
    const QPen white(Qt::white, 3);
    // Runs the shape with a 3-pixel white pen and then a 1-pixel black one, leaving white on both
    // sides of the black line. The order matters, as the white pass would cover the black. A shape
    // must not set the pen itself.
    const auto twice = [&](const std::function<void()>& shape) {
        // A white halo keeps the black shape visible on a dark picture.
        p.setPen(white);
        shape();
        p.setPen(black);
        shape();
    };
    switch (number) {
    case 130:
        twice([&] {
            p.drawLine(15, 4, 15, 26);
            p.drawLine(4, 15, 26, 15);
            p.drawRect(9, 9, 12, 12);
        });
        break;
    case 133:
        twice([&] {
            p.drawLine(15, 6, 15, 24);
            p.drawLine(11, 6, 19, 6);
            p.drawLine(11, 24, 19, 24);
        });
        break;
    case 158:
        twice([&] {
            p.drawRect(8, 10, 10, 16);
            p.drawLine(8, 10, 3, 3);
        });
        break;
    case 159:
        twice([&] { p.drawRect(8, 8, 14, 14); });
        break;
    case 160:
        twice([&] {
            p.drawLine(1, 30, 18, 13);
            p.drawRect(18, 5, 8, 8);
        });
        break;
    case 161:
        twice([&] {
            p.drawPolygon(QPolygon({QPoint(8, 12), QPoint(18, 2), QPoint(28, 12), QPoint(18, 22)}));
            p.drawLine(8, 12, 2, 27);
        });
        break;
    case 162:
        twice([&] {
            p.drawPolygon(QPolygon(
                {QPoint(1, 30), QPoint(4, 21), QPoint(22, 3), QPoint(28, 9), QPoint(10, 27)}));
        });
        break;
    // Number 163, and also the fallback for a number without a case of its own.
    default:
        twice([&] {
            p.drawLine(15, 2, 15, 28);
            p.drawLine(2, 15, 28, 15);
        });
        break;
    }
    return image;
}

// The board with a red stroke on a 16 x 16 canvas.
void DrawTrayIcon(QPainter& p) {
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(20, 90, 50));
    p.drawRect(0, 1, 15, 12);
    p.setPen(QPen(QColor(255, 60, 60), 2));
    p.drawLine(3, 10, 7, 5);
    p.drawLine(7, 5, 12, 9);
}

QImage TrayIcon() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawTrayIcon(p);
    return image;
}

// The program's icon at the desktop's sizes: the tray icon's board on a
// 32 x 32 canvas.
void DrawProgramIcon(QPainter& p) {
    // Doubles the coordinates and the pen widths alike, so the 16 x 16 drawing fills the larger
    // canvas in the same proportions.
    p.scale(2, 2);
    DrawTrayIcon(p);
}

// The file format follows from the path's suffix, so the callers choose BMP or PNG by the name
// they pass.
bool Save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "plandra-artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Packs 16-bit words, low byte first: 1, the picture width, the picture height, the item count,
// then the items. With nine items that makes 13 words, or 26 bytes; item 32772 (0x8004) is stored
// as 04 80.
QByteArray ToolBarResource() {
    QByteArray bytes;
    const auto add = [&bytes](int value) {
        bytes.append(static_cast<char>(value & 0xFF));
        bytes.append(static_cast<char>((value >> 8) & 0xFF));
    };
    add(1);
    add(kToolBarImageWidth);
    add(kToolBarImageHeight);
    add(static_cast<int>(std::size(kToolBar207Items)));
    for (const std::uint16_t item : kToolBar207Items)
        add(item);
    return bytes;
}

int Run(const QString& folder) {
    // The result is not checked here: a folder that cannot be made shows up as failed writes
    // below.
    for (const char* sub : {"bitmaps", "toolbars", "cursors", "icons"})
        QDir().mkpath(folder + "/" + sub);
    const QString bitmaps = folder + "/bitmaps/";
    // Gathers the results without stopping, so one run reports each picture that cannot be saved
    // and still writes the others.
    bool ok = true;
    const int thickness[] = {1, 2, 4, 6, 8};
    for (int i = 0; i < 5; ++i)
        ok &= Save(
            Draw(16, 16, [&](QPainter& p, const QRect& r) { WidthPicture(p, r, thickness[i]); }),
            bitmaps + QString::number(133 + i) + ".bmp");
    // The small arrow and finger sit in a 10-pixel box with a 3-pixel margin; 140 and 141 fill the
    // whole 16 pixels.
    ok &= Save(Draw(16, 16, [](QPainter& p, const QRect&) { Arrow(p, QRect(3, 3, 10, 10)); }),
               bitmaps + "138.bmp");
    ok &= Save(Draw(16, 16, [](QPainter& p, const QRect&) { Finger(p, QRect(3, 3, 10, 10)); }),
               bitmaps + "139.bmp");
    ok &= Save(Draw(16, 16, Arrow), bitmaps + "140.bmp");
    ok &= Save(Draw(16, 16, Finger), bitmaps + "141.bmp");
    ok &= Save(Draw(64, 64, Arrow), bitmaps + "142.bmp");
    ok &= Save(Draw(64, 64, Finger), bitmaps + "143.bmp");
    ok &= Save(Draw(128, 128, Arrow), bitmaps + "144.bmp");
    ok &= Save(Draw(128, 128, Finger), bitmaps + "145.bmp");
    // One cell for each item, the blank one included: 9 * 16 gives a strip 144 pixels wide.
    const int images = static_cast<int>(std::size(kToolBar207Items));
    ok &= Save(Draw(kToolBarImageWidth * images, kToolBarImageHeight,
                    [&](QPainter& p, const QRect&) {
                        for (int i = 0; i < images; ++i) {
                            // Without the restore each shift would add to the one before, and the
                            // cells would drift apart.
                            p.save();
                            p.translate(i * kToolBarImageWidth, 0);
                            ToolPicture(p, QRect(0, 0, kToolBarImageWidth, kToolBarImageHeight), i);
                            p.restore();
                        }
                    }),
               bitmaps + "207.bmp");
    QFile toolbar(folder + "/toolbars/207.bin");
    // The write is tried only when the file could be opened; a failed write returns -1 and so
    // counts as a failure too.
    ok &= toolbar.open(QIODevice::WriteOnly) && toolbar.write(ToolBarResource()) > 0;
    // A new entry in the table gets its file here without further change, but shows the plain
    // cross until Cursor has a case for it.
    for (const CursorSpot& spot : kCursorSpots)
        ok &=
            Save(Cursor(spot.number), folder + "/cursors/" + QString::number(spot.number) + ".png");
    ok &= Save(TrayIcon(), folder + "/icons/128.png");
    return ok ? 0 : 1;
}

} // namespace
} // namespace plandra

int main(int argc, char** argv) {
    // A result means that the arguments were the theme icon command and its exit code is ready;
    // otherwise they are read as a folder.
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, &plandra::DrawProgramIcon))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: plandra-artwork <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    return plandra::Run(QString::fromLocal8Bit(argv[1]));
}
