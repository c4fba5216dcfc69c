// Draws the cube-cutting program's skin and writes it as its resource: one
// 640 by 521 RLE8 BMP file image of type "RT_MAP", number 135. Rows 0 to 479
// are the face; the strip below holds the pressed and disabled button images
// and the point's mask and image. Run at build time:
//   merovan-art <folder>   writes <folder>/rt_map/135
//   merovan-art --theme-icon <folder> <name>   the program's icon
//                                              (platform/icon_files.h)

#include "simulations/common/art/art_canvas.h"
#include "simulations/geometry/shell/art/geometry_art.h"

#include "platform/fonts.h"
#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QPolygonF>

#include <cstdio>
#include <vector>

namespace simulations::merovan::art {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kFace(204, 214, 228);
const QColor kLight(244, 248, 252);
const QColor kShade(112, 124, 144);
const QColor kGrid(176, 196, 232);
const QColor kButton(228, 232, 240);
const QColor kPressed(168, 184, 208);
const QColor kText(24, 32, 64);
const QColor kGrey(150, 150, 160);
const QColor kTitle(40, 80, 160);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

std::vector<QRgb> Palette() {
    return {kBlack.rgb(), kWhite.rgb(),  kFace.rgb(),    kLight.rgb(), kShade.rgb(),
            kGrid.rgb(),  kButton.rgb(), kPressed.rgb(), kText.rgb(),  kGrey.rgb(),
            kTitle.rgb(), kRed.rgb(),    kBlue.rgb()};
}

const geometry::art::KeyColours kKeys{kButton, kPressed, kLight, kShade};

void Word(QPainter& p, QRect r, const QString& word, bool pressed, QColor ink) {
    p.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -16, true));
    p.setPen(ink);
    common::art::DrawFittedText(p, r.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter,
                                word);
}

// An arrow key pointing (dx, dy).
void Arrow(QPainter& p, int x, int y, int dx, int dy, bool pressed) {
    geometry::art::DrawKey(p, QRect(x, y, 41, 41), pressed, kKeys);
    const int cx = x + 20 + (pressed ? 1 : 0), cy = y + 20 + (pressed ? 1 : 0);
    const QPolygon head = geometry::art::ArrowHead(cx, cy, dx, dy);
    p.setPen(kTitle);
    p.setBrush(kTitle);
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

void Button(QPainter& p, int x, int y, const QString& word, bool pressed, bool disabled) {
    geometry::art::DrawKey(p, QRect(x, y, 101, 31), pressed, kKeys);
    Word(p, QRect(x, y, 101, 31), word, pressed, disabled ? kGrey : kText);
}

QImage Skin() {
    QImage skin = geometry::art::MakeSkin(640, 521, kFace);
    QPainter p(&skin);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    geometry::art::DrawDrawingArea(p, kGrid, kShade, 27);

    // The title picture.
    p.fillRect(450, 30, 170, 110, kLight);
    p.setPen(kShade);
    p.drawRect(450, 30, 169, 109);
    p.setPen(kTitle);
    p.drawLine(490, 110, 530, 60);
    p.drawLine(530, 60, 580, 70);
    p.drawLine(580, 70, 560, 120);
    p.drawLine(560, 120, 490, 110);
    p.setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -18, true));
    common::art::DrawFittedText(p, QRect(450, 30, 170, 40), Qt::AlignCenter,
                                QStringLiteral("立方体の切断"));

    Arrow(p, 518, 175, 0, -1, false);
    Arrow(p, 518, 265, 0, 1, false);
    Arrow(p, 473, 220, -1, 0, false);
    Arrow(p, 563, 220, 1, 0, false);
    // The square between the arrows.
    p.fillRect(518, 220, 41, 41, kLight);
    p.setPen(kTitle);
    p.drawRect(526, 228, 24, 24);
    Button(p, 488, 355, QStringLiteral("切断"), false, false);
    Button(p, 488, 395, QStringLiteral("クリア"), false, false);
    Button(p, 488, 435, QStringLiteral("終了"), false, false);

    // The state strip.
    p.fillRect(0, 480, 640, 41, kFace);
    Button(p, 0, 480, QStringLiteral("切断"), true, false);
    Button(p, 101, 480, QStringLiteral("クリア"), true, false);
    Button(p, 202, 480, QStringLiteral("終了"), true, false);
    Button(p, 303, 480, QStringLiteral("切断"), false, true);
    Arrow(p, 404, 480, 0, -1, true);
    Arrow(p, 445, 480, 0, 1, true);
    Arrow(p, 486, 480, -1, 0, true);
    Arrow(p, 527, 480, 1, 0, true);
    // The point: a black disc on white (mask) and a red disc on black.
    p.fillRect(0, 511, 7, 7, kWhite);
    p.fillRect(7, 511, 7, 7, kBlack);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    p.drawEllipse(0, 511, 7, 7);
    p.setBrush(kRed);
    p.drawEllipse(7, 511, 7, 7);
    return skin;
}

// The program's icon on a 32 x 32 canvas: the cube as the drawing area shows
// it, the edges behind dashed, and a section through three of its corners.
void Icon(QPainter& p) {
    const QPointF a(4, 10), b(22, 10), c(22, 28), d(4, 28); // the front face
    const QPointF back(8, -8);
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    p.drawPolygon(QPolygonF({a, a + back, b + back, c + back, c, d}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kShade, 1, Qt::DashLine));
    const QPointF hidden = d + back;
    for (const QPointF& to : {d, a + back, c + back})
        p.drawLine(hidden, to);
    // the section through a, c and the corner behind b
    QColor cut = kRed;
    cut.setAlpha(110);
    p.setPen(QPen(kRed, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(cut);
    p.drawPolygon(QPolygonF({a, c, b + back}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTitle, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(QPolygonF({a, b, c, d}));
    p.drawPolyline(QPolygonF({a, a + back, b + back, c + back, c}));
    p.drawLine(b, b + back);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    for (const QPointF& corner : {a, c, b + back})
        p.drawEllipse(corner, 1.8, 1.8);
}

} // namespace
} // namespace simulations::merovan::art

int main(int argc, char** argv) {
    using namespace simulations::merovan::art;
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, &Icon))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: merovan-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + "/rt_map");
    return simulations::common::art::WriteBytes(
               out + "/rt_map/135", simulations::common::art::ToRle8Bmp(Skin(), Palette()))
               ? 0
               : 1;
}
