// Draws the tangram program's artwork and writes it as the program's
// resources: the 8-bit bitmaps on the program's palette, the cursors and the
// icon. Run at build time:
//   tangram-art <folder>   writes <folder>/bitmap/<id>, cursor/<id>, icon/<id>
//   tangram-art --theme-icon <folder> <name>   the icon at the desktop's
//                                              sizes (platform/icon_files.h)

#include "simulations/geometry/tangram/files/tangram_palette.h"

#include "simulations/common/art/art_canvas.h"

#include "platform/fonts.h"
#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <vector>

namespace simulations::tangram::art {
namespace {

using common::art::ToRle8Bmp;
using common::art::WriteBytes;

const QColor cream(250, 240, 200);
const QColor brown(150, 100, 20);
const QColor edge(200, 180, 120);
const QColor back(250, 230, 170);

std::vector<QRgb> palette() {
    const std::array<Rgb, 256>& p = TangramPalette();
    return {p.begin(), p.end()};
}

QImage canvas(int w, int h, const QColor& fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QFont gothic(int pixels) {
    return platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -pixels, true);
}

// A cream rounded button with brown lettering; a small picture on its left
// when draw is given.
QImage button(int w, int h, const QString& text, void (*draw)(QPainter&, QRect) = nullptr) {
    QImage image = canvas(w, h, back);
    QPainter p(&image);
    p.setPen(QPen(edge, 2));
    p.setBrush(cream);
    // The inset keeps the pen, 2 pixels wide, inside the image: at 140 x 45 the outline runs from
    // 1 to 138 across, and the pen covers 0 to 139.
    p.drawRoundedRect(QRect(1, 1, w - 3, h - 3), 8, 8);
    QRect textArea(4, 2, w - 8, h - 4);
    if (draw) {
        // The picture gets a 28 x 28 box centred in the height, at y = 8 for a button 45 high. It
        // ends at x = 34, so text starting at 38 leaves a gap of 4; setLeft() keeps the right edge
        // and narrows the area.
        draw(p, QRect(6, (h - 28) / 2, 28, 28));
        textArea.setLeft(38);
    }
    p.setPen(brown);
    p.setFont(gothic(h > 30 ? 13 : 11));
    common::art::DrawFittedText(p, textArea, Qt::AlignCenter | Qt::TextWordWrap, text);
    return image;
}

// Three pieces meet at the centre: the top quarter, the left quarter and the lower right half.
// Only the corners and centre of the rectangle are used, so the drawing fits any square, and
// drawIcon uses it at another size.
void tangramSquare(QPainter& p, QRect r) {
    p.setPen(QPen(brown, 1));
    p.setBrush(QColor(255, 128, 0));
    p.drawPolygon(QPolygon({r.topLeft(), r.topRight(), r.center()}));
    p.setBrush(QColor(0, 128, 0));
    p.drawPolygon(QPolygon({r.topLeft(), r.bottomLeft(), r.center()}));
    p.setBrush(QColor(0, 0, 255));
    p.drawPolygon(QPolygon({r.bottomLeft(), r.bottomRight(), r.topRight(), r.center()}));
}

// The eraser has fixed offsets made for the 28 x 28 box that button() passes, and so have parts of
// the next three pictures; another box size would need new numbers. It is drawn last, so that it
// lies over the sheet's edge.
void sheetWithEraser(QPainter& p, QRect r) {
    p.setPen(QPen(brown, 1));
    p.setBrush(Qt::white);
    p.drawRect(r.adjusted(2, 0, -6, -2));
    p.setBrush(QColor(255, 128, 255));
    p.drawRect(QRect(r.left() + 12, r.top() + 14, 14, 9));
}

void folderWithArrow(QPainter& p, QRect r) {
    p.setPen(QPen(brown, 1));
    p.setBrush(QColor(220, 170, 40));
    p.drawRect(r.adjusted(0, 8, -2, -2));
    p.setBrush(QColor(255, 0, 0));
    p.drawPolygon(QPolygon({QPoint(r.left() + 8, r.top() + 6), QPoint(r.left() + 20, r.top()),
                            QPoint(r.left() + 20, r.top() + 12)}));
}

void closedBook(QPainter& p, QRect r) {
    p.setPen(QPen(brown, 1));
    p.setBrush(QColor(128, 0, 0));
    p.drawRect(r.adjusted(4, 0, -4, -1));
    p.setBrush(Qt::white);
    p.drawRect(QRect(r.right() - 8, r.top() + 2, 3, r.height() - 5));
}

void floppy(QPainter& p, QRect r) {
    p.setPen(QPen(brown, 1));
    p.setBrush(QColor(0, 0, 160));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRect(r.left() + 7, r.top() + 1, 13, 8));
    p.setBrush(Qt::white);
    p.drawRect(QRect(r.left() + 5, r.top() + 15, 17, 10));
}

QImage fillButton(bool on) {
    QImage image = canvas(60, 60, back);
    QPainter p(&image);
    p.setPen(QPen(brown, 1));
    p.setBrush(Qt::white);
    p.drawRect(8, 34, 44, 18);
    p.setBrush(QColor(128, 128, 128));
    p.drawPolygon(QPolygon({QPoint(12, 10), QPoint(30, 6), QPoint(34, 24), QPoint(16, 28)}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QRect(30, 22, 8, 14));
    p.drawRect(12, 40, 36, 8);
    // Both states share the picture and differ only in this frame. The outline runs from 1 to 58,
    // so a pen of 3 reaches the edges of the 60 x 60 image without being cut.
    if (on) {
        p.setPen(QPen(QColor(255, 0, 0), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 1, 57, 57);
    }
    return image;
}

QImage nextPage() {
    QImage image = canvas(24, 24, cream);
    QPainter p(&image);
    p.setPen(QPen(brown, 1));
    p.setBrush(QColor(255, 128, 0));
    p.drawPolygon(QPolygon({QPoint(6, 4), QPoint(19, 12), QPoint(6, 20)}));
    return image;
}

// The sign of arrow picks the side: below 0 an arrow pointing left at the left edge, above 0 one
// pointing right at the right edge, 0 none. The text area gives way by 2 pixels, starting at 15
// beside an arrow that ends at 13, or stopping at 56 before one that starts at 58.
QImage smallButton(const QString& text, int arrow) {
    // Made without text, because the lettering has to be fitted later to the area the arrow
    // leaves.
    QImage image = button(72, 28, QString());
    QPainter p(&image);
    p.setPen(QPen(brown, 1));
    p.setBrush(QColor(255, 128, 0));
    QRect textArea(4, 2, 64, 24);
    if (arrow < 0) {
        p.drawPolygon(QPolygon({QPoint(5, 14), QPoint(13, 8), QPoint(13, 20)}));
        textArea.setLeft(15);
    } else if (arrow > 0) {
        p.drawPolygon(QPolygon({QPoint(66, 14), QPoint(58, 8), QPoint(58, 20)}));
        textArea.setRight(56);
    }
    p.setPen(brown);
    p.setFont(gothic(10));
    common::art::DrawFittedText(p, textArea, Qt::AlignCenter | Qt::TextWordWrap, text);
    return image;
}

// The palette bitmap: every colour once in its table.
QImage paletteBitmap() {
    // The pixels are one plain colour; the colours themselves come from palette(), which
    // writeBitmap passes along with every image.
    return canvas(10, 10, QColor(250, 240, 200));
}

// A cursor picture with a transparent surround.
QImage cursor(void (*draw)(QPainter&)) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p);
    return image;
}

void penCursor(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 0));
    // The tip at (0, 12) is the hot spot that kCursors in tangram_dlg.cpp gives for IDC_PEN. The
    // first dot of the spray, (1, 2), and the centre of the turning arc, (13, 13), match their
    // rows in the same way, so a moved drawing needs its row moved too.
    p.drawPolygon(QPolygon(
        {QPoint(0, 12), QPoint(6, 9), QPoint(22, 0), QPoint(25, 4), QPoint(9, 14), QPoint(0, 12)}));
}
void arrowCursor(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19),
                            QPoint(9, 18), QPoint(6, 11), QPoint(11, 11)}));
}
void sprayCursor(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    for (QPoint d : {QPoint(1, 2), QPoint(4, 1), QPoint(2, 5), QPoint(6, 4), QPoint(3, 8)})
        p.drawPoint(d);
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(10, 6, 10, 18);
    p.drawRect(12, 2, 5, 4);
}
void handCursor(QPainter& p, bool closed) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    if (closed) {
        p.drawRoundedRect(2, 6, 18, 16, 5, 5);
    } else {
        // Four fingers, each 5 wide, at x = 2, 7, 12 and 17, the first one set 4 pixels lower. The
        // palm follows them so that it covers their lower ends.
        for (int f = 0; f < 4; ++f)
            p.drawRoundedRect(2 + 5 * f, f == 0 ? 4 : 0, 5, 14, 2, 2);
        p.drawRoundedRect(2, 10, 20, 14, 5, 5);
    }
}
// cursor() takes a plain function of one painter, so the two hands need wrappers that fix the
// flag.
void openHand(QPainter& p) {
    handCursor(p, false);
}
void grabHand(QPainter& p) {
    handCursor(p, true);
}
void rotateCursor(QPainter& p) {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at 30 degrees and sweeps 280, leaving a gap of 80 on the right; the arrowhead below covers
    // the starting end, near (21, 8).
    p.drawArc(QRect(4, 4, 18, 18), 30 * 16, 280 * 16);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(20, 2), QPoint(24, 10), QPoint(16, 9)}));
}
void bucketCursor(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(192, 192, 192));
    p.drawPolygon(QPolygon({QPoint(8, 4), QPoint(20, 8), QPoint(16, 20), QPoint(4, 16)}));
    p.setBrush(QColor(0, 0, 255));
    p.drawEllipse(QRect(5, 17, 5, 5));
}

// The icon on its 32 x 32 canvas: the square the pieces lay.
void drawIcon(QPainter& p) {
    // Serves both icon() and the theme icon command, so the two show the same drawing.
    tangramSquare(p, QRect(2, 2, 27, 27));
}

QImage icon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawIcon(p);
    return image;
}

bool writeBitmap(const QString& out, int id, const QImage& image) {
    return WriteBytes(out + "/bitmap/" + QString::number(id), ToRle8Bmp(image, palette()));
}

bool writePng(const QString& path, const QImage& image) {
    // The format is named because the files are called by bare numbers, with no ending from which
    // Qt could tell it.
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "tangram-art: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace
} // namespace simulations::tangram::art

int main(int argc, char** argv) {
    using namespace simulations::tangram::art;
    // Comes before the argument check, since this form has more arguments than the plain one. A
    // value means the command was handled here and is the exit code; without one the resources are
    // written.
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, &drawIcon))
        return *written;
    // Has to exist before the first button is drawn, because fonts and text need the application
    // object.
    QGuiApplication app(argc, argv);
    // Counted only now because QGuiApplication removes the options it knows from argc, such as
    // "-platform offscreen".
    if (argc != 2) {
        std::fprintf(stderr, "usage: tangram-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The result is not looked at: a folder that could not be made shows up as a failed write
    // below.
    for (const char* sub : {"bitmap", "cursor", "icon"})
        QDir().mkpath(out + "/" + sub);
    // The results are joined with &= and not &&, so one failure does not skip the later files. A
    // single failure is enough for exit code 1, while 2 is kept for wrong arguments.
    bool ok = writeBitmap(out, 138, paletteBitmap());
    ok &= writeBitmap(out, 139, button(140, 45, QStringLiteral("もとにもどす"), tangramSquare));
    ok &= writeBitmap(out, 140, button(140, 45, QStringLiteral("えをけす"), sheetWithEraser));
    ok &=
        writeBitmap(out, 141, button(140, 45, QStringLiteral("ファイルをひらく"), folderWithArrow));
    ok &= writeBitmap(out, 142, button(140, 45, QStringLiteral("おわり"), closedBook));
    ok &= writeBitmap(out, 143, button(140, 45, QStringLiteral("ファイルにほぞんする"), floppy));
    ok &= writeBitmap(out, 144, button(140, 45, QString()));
    ok &= writeBitmap(out, 151, fillButton(true));
    ok &= writeBitmap(out, 152, fillButton(false));
    ok &= writeBitmap(out, 154, nextPage());
    ok &= writeBitmap(out, 156, smallButton(QStringLiteral("１つけす"), -1));
    ok &= writeBitmap(out, 158, smallButton(QStringLiteral("けすのをやめる"), 1));
    ok &= writeBitmap(out, 159, smallButton(QString(), 0));
    const std::pair<int, void (*)(QPainter&)> cursors[] = {
        {130, penCursor}, {132, arrowCursor},  {133, sprayCursor}, {135, openHand},
        {136, grabHand},  {137, rotateCursor}, {153, bucketCursor}};
    for (const auto& [id, draw] : cursors)
        ok &= writePng(out + "/cursor/" + QString::number(id), cursor(draw));
    ok &= writePng(out + "/icon/128", icon());
    return ok ? 0 : 1;
}
