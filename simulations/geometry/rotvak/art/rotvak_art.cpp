// Draws the solids-of-revolution program's skin and writes it as its
// resource: one 640 by 603 BMP file image, 8 bits per pixel, uncompressed,
// of type "RT_MAP", number 135. Rows 0 to 479 are the face; below lie the
// pressed and disabled images of the buttons and tools, the point marks and
// the axis signs. Run at build time:
//   rotvak-art <folder>   writes <folder>/rt_map/135
//   rotvak-art --theme-icon <folder> <name>   the program's icon
//                                             (platform/icon_files.h)

#include "simulations/common/art/art_canvas.h"
#include "simulations/geometry/shell/art/geometry_art.h"

#include "platform/fonts.h"
#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>

#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace simulations::rotvak::art {
namespace {

// The skin and the icon draw from this one set; a new colour used in Skin() also needs a place in
// Palette().
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kFace(214, 224, 206);
const QColor kLight(246, 250, 242);
const QColor kShade(110, 128, 100);
const QColor kGrid(200, 216, 188);
const QColor kButton(232, 238, 226);
const QColor kPressed(176, 196, 160);
const QColor kText(32, 48, 24);
const QColor kGrey(156, 160, 150);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 192, 0);

// The position here is the pixel value in the bitmap: black is 0, white 1, green 11. PlainBmp
// fills entries 12 to 255 of the colour table with zeros.
std::vector<QRgb> Palette() {
    return {kBlack.rgb(),  kWhite.rgb(),   kFace.rgb(), kLight.rgb(), kShade.rgb(), kGrid.rgb(),
            kButton.rgb(), kPressed.rgb(), kText.rgb(), kGrey.rgb(),  kRed.rgb(),   kGreen.rgb()};
}

QFont Font(int pixels) {
    return platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -pixels, true);
}

const geometry::art::KeyColours kKeys{kButton, kPressed, kLight, kShade};

// Leaves the pen and brush in the symbol colour, grey when disabled, so the caller can draw the
// word or icon at once. Button and Tool clear the brush afterwards so that later outlines are not
// filled.
void Key(QPainter& p, QRect r, bool pressed, bool disabled) {
    geometry::art::DrawKey(p, r, pressed, kKeys);
    p.setPen(disabled ? kGrey : kText);
    p.setBrush(disabled ? kGrey : kText);
}

// The 101-pixel width is also the spacing of the buttons in the state strip. A pressed word moves
// one pixel right and down with its key.
void Button(QPainter& p, int x, int y, const QString& word, bool pressed, bool disabled) {
    const QRect r(x, y, 101, 31);
    Key(p, r, pressed, disabled);
    p.setFont(Font(16));
    common::art::DrawFittedText(p, r.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter,
                                word);
    p.setBrush(Qt::NoBrush);
}

// The function Icon further down shares this name and hides the enum from its declaration on, so
// code that uses the enum has to stand above that function.
enum class Icon { Axis, Up, Down, Left, Right, Point, Arc, Move, Remove };

// Each tool fills a 41 by 41 cell, with its middle pixel at offset 20. Shifting cx and cy moves
// the whole symbol when pressed, so icons must be drawn relative to them.
void Tool(QPainter& p, int x, int y, Icon icon, bool pressed, bool disabled) {
    Key(p, QRect(x, y, 41, 41), pressed, disabled);
    const int cx = x + 20 + (pressed ? 1 : 0), cy = y + 20 + (pressed ? 1 : 0);
    // Takes a unit direction in picture coordinates, where y grows downwards; up is therefore (0,
    // -1).
    const auto arrow = [&](int dx, int dy) {
        p.drawPolygon(geometry::art::ArrowHead(cx, cy, dx, dy));
    };
    switch (icon) {
    case Icon::Up:
        arrow(0, -1);
        break;
    case Icon::Down:
        arrow(0, 1);
        break;
    case Icon::Left:
        arrow(-1, 0);
        break;
    case Icon::Right:
        arrow(1, 0);
        break;
    case Icon::Axis:
        p.drawLine(cx - 10, cy + 10, cx + 10, cy - 10);
        p.drawLine(cx - 10, cy - 10, cx + 10, cy + 10);
        break;
    case Icon::Point:
        p.drawEllipse(QPoint(cx - 8, cy + 6), 3, 3);
        p.drawLine(cx - 8, cy + 6, cx + 8, cy - 8);
        break;
    case Icon::Arc:
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this runs over the top to six o'clock and leaves the lower right quarter open.
        p.drawArc(QRect(cx - 11, cy - 11, 22, 22), 0, 270 * 16);
        break;
    case Icon::Move:
        p.drawLine(cx - 12, cy, cx + 12, cy);
        p.drawLine(cx, cy - 12, cx, cy + 12);
        p.drawEllipse(QPoint(cx, cy), 3, 3);
        break;
    case Icon::Remove:
        p.drawEllipse(QPoint(cx, cy), 4, 4);
        p.drawLine(cx - 10, cy - 10, cx + 10, cy + 10);
        break;
    }
    p.setBrush(Qt::NoBrush);
}

QImage Skin() {
    QImage skin = geometry::art::MakeSkin(640, 603, kFace);
    QPainter p(&skin);
    // Smoothed edges would blend neighbouring colours into shades that the twelve-colour palette
    // does not hold, so shapes and text are both drawn with hard pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    geometry::art::DrawDrawingArea(p, kGrid, kShade, 28);

    // The title.
    p.fillRect(450, 30, 170, 100, kLight);
    // With a one-pixel pen Qt draws the outline one pixel beyond the given size, so 169 by 99 just
    // borders the 170 by 100 fill.
    p.drawRect(450, 30, 169, 99);
    p.setFont(Font(20));
    p.setPen(kText);
    common::art::DrawFittedText(p, QRect(450, 30, 170, 100), Qt::AlignCenter,
                                QStringLiteral("回転体"));

    // The four arrows stand 46 pixels from the axis tool in the middle: 195 - 46 = 149 and 195 +
    // 46 = 241, and likewise 471 and 563 around 517.
    Tool(p, 517, 149, Icon::Up, false, false);
    Tool(p, 517, 241, Icon::Down, false, false);
    Tool(p, 471, 195, Icon::Left, false, false);
    Tool(p, 563, 195, Icon::Right, false, false);
    Tool(p, 517, 195, Icon::Axis, false, false);
    Tool(p, 447, 303, Icon::Point, false, false);
    Tool(p, 493, 303, Icon::Arc, false, false);
    Tool(p, 543, 303, Icon::Move, false, false);
    Tool(p, 589, 303, Icon::Remove, false, false);
    Button(p, 488, 355, QStringLiteral("回転"), false, false);
    Button(p, 488, 395, QStringLiteral("クリア"), false, false);
    Button(p, 488, 435, QStringLiteral("終了"), false, false);

    // The state strip.
    p.fillRect(0, 480, 640, 123, kFace);
    // The strip is packed by position: buttons in rows 480 to 510, marks in 511 to 517, tools in
    // 521 to 561 and 562 to 602. Moving an image here changes where its pixels are found in the
    // resource.
    Button(p, 0, 480, QStringLiteral("回転"), true, false);
    Button(p, 101, 480, QStringLiteral("クリア"), true, false);
    Button(p, 202, 480, QStringLiteral("終了"), true, false);
    Button(p, 303, 480, QStringLiteral("回転"), false, true);
    Button(p, 404, 480, QStringLiteral("クリア"), false, true);
    const Icon pressed[] = {Icon::Axis,  Icon::Up,  Icon::Down, Icon::Left,  Icon::Right,
                            Icon::Point, Icon::Arc, Icon::Move, Icon::Remove};
    // Nine cells of 41 pixels end at x 368, so the axis signs can begin at 369.
    for (int i = 0; i < 9; ++i) {
        Tool(p, 41 * i, 521, pressed[i], true, false);
    }
    // Each disabled tool lies directly under its pressed image: Move is number 7 above, and 7 * 41
    // = 287. The cells at 205 and 246, under Point and Arc, stay empty because those two have no
    // disabled image.
    const int disabledAt[] = {0, 41, 82, 123, 164, 287, 328};
    const Icon disabled[] = {Icon::Axis,  Icon::Up,   Icon::Down,  Icon::Left,
                             Icon::Right, Icon::Move, Icon::Remove};
    for (int i = 0; i < 7; ++i) {
        Tool(p, disabledAt[i], 562, disabled[i], false, true);
    }
    // The axis signs on white, as they stand on the grid.
    for (int y : {521, 562}) {
        p.fillRect(369, y, 41, 41, kWhite);
    }
    p.setPen(kRed);
    p.setFont(Font(14));
    common::art::DrawFittedText(p, QRect(369, 521, 41, 41), Qt::AlignCenter, QStringLiteral("軸"));
    common::art::DrawFittedText(p, QRect(369, 562, 41, 41), Qt::AlignCenter, QStringLiteral("軸"));

    // The marks: mask (black disc on white), red disc, green disc (on black),
    // small mask and small red mark.
    p.fillRect(0, 511, 7, 7, kWhite);
    // One black field backs both the red and the green disc. Column 21 is left as a gap, so the
    // small pair starts at 22, not 21.
    p.fillRect(7, 511, 14, 7, kBlack);
    p.fillRect(22, 511, 7, 7, kWhite);
    p.fillRect(29, 511, 7, 7, kBlack);
    // Without a pen the discs stay within their 7 by 7 cells; an outline would add a pixel and
    // spill into the next mark.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    p.drawEllipse(0, 511, 7, 7);
    p.setBrush(kRed);
    p.drawEllipse(7, 511, 7, 7);
    p.setBrush(kGreen);
    p.drawEllipse(14, 511, 7, 7);
    // The 3 by 3 squares sit two pixels in from each side, centred in their 7 by 7 cells.
    p.fillRect(24, 513, 3, 3, kBlack);
    p.fillRect(31, 513, 3, 3, kRed);
    return skin;
}

// BMP numbers are stored low byte first. Only the low 16 bits of v are written.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
// Low half first, so 1078 (hex 436) comes out as the bytes 36 04 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// An uncompressed 8-bit BMP file image with a 256-entry colour table.
std::vector<std::uint8_t> PlainBmp(const QImage& picture, const std::vector<QRgb>& palette) {
    const std::vector<std::uint8_t> indices =
        simulations::common::art::ToPaletteIndices(picture, palette);
    const int w = picture.width(), h = picture.height();
    // BMP rows are padded to a multiple of four bytes: a width of 5 gives 8, while the skin's 640
    // stays 640.
    const int stride = (w + 3) & ~3;
    // File header, info header and colour table together take 14 + 40 + 1024 = 1078 bytes, which
    // is where the pixels start. For the 640 by 603 skin the file is 1078 + 385920 = 386998 bytes
    // long.
    const std::uint32_t bits = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, bits + static_cast<std::uint32_t>(stride * h));
    Put32(out, 0);
    Put32(out, bits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    // A positive height means that the rows are stored from the bottom up, which the pixel loop
    // below has to match.
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0); // uncompressed
    Put32(out, static_cast<std::uint32_t>(stride * h));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // All 256 entries are written even though the palette is shorter, because the pixel offset
    // above counts on a full table. Each entry is blue, green, red and a zero byte.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        out.push_back(static_cast<std::uint8_t>(qBlue(c)));
        out.push_back(static_cast<std::uint8_t>(qGreen(c)));
        out.push_back(static_cast<std::uint8_t>(qRed(c)));
        out.push_back(0);
    }
    // The indices are read as w per row without padding; the extra bytes up to the stride are
    // added here as zeros.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) {
            out.push_back(x < w ? indices[static_cast<std::size_t>(y) * w + x] : 0);
        }
    }
    return out;
}

// The program's icon on a 32 x 32 canvas: a profile beside the axis and the
// solid its turn makes, rings of its mesh and the turn's arrow.
void Icon(QPainter& p) {
    const double axis = 16;
    // the profile's half-widths from the top (y 4) to the foot (y 28)
    const std::pair<double, double> rings[] = {{4, 3}, {10, 9}, {16, 11}, {22, 8}, {28, 12}};
    QPainterPath outline;
    // The path goes down the left side from (13, 4) to (4, 28), crosses the foot to (28, 28), then
    // climbs the right side in reverse order to (19, 4) before it closes.
    outline.moveTo(axis - rings[0].second, rings[0].first);
    for (const auto& [y, w] : rings)
        outline.lineTo(axis - w, y);
    for (auto r = std::rbegin(rings); r != std::rend(rings); ++r)
        outline.lineTo(axis + r->second, r->first);
    outline.closeSubpath();
    // The body is filled first without an outline, then come the rings, and the green outline
    // last, so that the fill hides no line and the outline lies over the ring ends.
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    p.drawPath(outline);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kShade, 0.8));
    for (const auto& [y, w] : rings)
        p.drawEllipse(QPointF(axis, y), w, w / 3.5);
    p.setPen(QPen(kGreen.darker(130), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(outline);
    // the axis and the turn
    p.setPen(QPen(kRed, 1.2, Qt::DashLine));
    p.drawLine(QPointF(axis, 1), QPointF(axis, 31));
    p.setPen(QPen(kRed, 1.5, Qt::SolidLine, Qt::RoundCap));
    // From 200 degrees through 140 more, the arc passes below its centre, in front of the axis,
    // and ends on the right, where the arrowhead is placed.
    p.drawArc(QRectF(axis - 7, 0.5, 14, 5), 200 * 16, 140 * 16);
    p.setBrush(kRed);
    p.setPen(Qt::NoPen);
    p.drawPolygon(
        QPolygonF({QPointF(axis + 7.5, 1.5), QPointF(axis + 8, 5), QPointF(axis + 4.5, 4)}));
}

} // namespace
} // namespace simulations::rotvak::art

int main(int argc, char** argv) {
    using namespace simulations::rotvak::art;
    // Has to come before the argument count check, since the icon form has more arguments and
    // would otherwise end in the usage message.
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, &Icon))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: rotvak-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    // Qt needs the application object before it can use fonts, and the substitutions must be in
    // place before Skin() asks for its Japanese face.
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + "/rt_map");
    // The exit code is 0 when the resource is written, 1 when writing fails and 2 for wrong
    // arguments, so a build step can stop on it.
    return simulations::common::art::WriteBytes(out + "/rt_map/135", PlainBmp(Skin(), Palette()))
               ? 0
               : 1;
}
