// Draws the circuit simulation's artwork and writes it as the program's
// resources: the RLEFILE bitmaps (8-bit, run-length compressed, 256-entry
// colour tables) and the two click sounds. Run at build time:
//   solvend-art <folder>   writes <folder>/rlefile/<id> and <folder>/sound/<id>
//   solvend-art --theme-icon <folder> <name>   the program's icon
//                                              (platform/icon_files.h)

#include "simulations/common/art/art_canvas.h"

#include "platform/fonts.h"
#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <vector>

namespace simulations::solvend::art {
namespace {

using common::art::ToRle8Bmp;
using common::art::WriteBytes;

// The fixed palette every bitmap shares; drawing uses these colours only
// (text edges fall back to the nearest).
namespace pal {
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor ink(40, 40, 48);          // wires and outlines
const QColor board(250, 246, 232);     // cell background
const QColor grid(214, 206, 180);      // cell grid pattern
const QColor boardDark(200, 196, 184); // darkened cell background
const QColor gridDark(160, 152, 130);
const QColor panel(206, 214, 226); // panel face
const QColor panelLight(240, 244, 250);
const QColor panelShade(120, 132, 150);
const QColor pressed(160, 176, 200);
const QColor buttonText(20, 30, 60);
const QColor lit(255, 214, 64); // the lit switch button
const QColor red(210, 40, 40);
const QColor blue(0, 0, 255);
const QColor copper(196, 120, 60);
const QColor cellBody(60, 110, 190); // dry cell
const QColor cellCap(230, 230, 236);
const QColor bulbGlass(255, 240, 150);
const QColor bulbBase(170, 170, 180);
const QColor fan(90, 170, 210);
const QColor magnet(200, 70, 60);
const QColor coil(200, 140, 40);
const QColor buzzer(120, 120, 130);
const QColor meterFace(250, 250, 250);
const QColor voltRim(40, 140, 70);
const QColor ampRim(200, 60, 60);
const QColor resistor(222, 196, 150);
const QColor balloon(255, 255, 210);
const QColor arrow(230, 30, 30);
const QColor strip(236, 238, 242);
} // namespace pal

// The 31 named colours come first and 225 greys fill the table to 256 entries. The ramp index i
// runs from 0 to 224, so i * 255 / 224 goes from black to white. A new colour in pal must be
// listed here too, and it shortens the ramp by one step at its white end.
std::vector<QRgb> palette() {
    const QColor named[] = {pal::white,      pal::black,      pal::ink,       pal::board,
                            pal::grid,       pal::boardDark,  pal::gridDark,  pal::panel,
                            pal::panelLight, pal::panelShade, pal::pressed,   pal::buttonText,
                            pal::lit,        pal::red,        pal::blue,      pal::copper,
                            pal::cellBody,   pal::cellCap,    pal::bulbGlass, pal::bulbBase,
                            pal::fan,        pal::magnet,     pal::coil,      pal::buzzer,
                            pal::meterFace,  pal::voltRim,    pal::ampRim,    pal::resistor,
                            pal::balloon,    pal::arrow,      pal::strip};
    std::vector<QRgb> p;
    for (const QColor& c : named)
        p.push_back(c.rgb());
    // The rest a grey ramp, for text edges.
    for (int i = 0; p.size() < 256; ++i)
        p.push_back(qRgb(i * 255 / 224, i * 255 / 224, i * 255 / 224));
    return p;
}

QFont font(int pixels, bool bold = false) {
    QFont f = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -pixels, bold);
    // Smoothed glyph edges would bring in blends that the shared colour table does not hold.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QImage canvas(int w, int h, const QColor& fill) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// ---- parts -------------------------------------------------------------

enum class Style { Pictures, Symbols };

// Sides are the board's direction bits.
constexpr int L = 1, D = 2, R = 4, U = 8;

void lead(QPainter& p, int side, int from, int width) {
    // A wire from the tile's middle out through a side, starting `from`
    // pixels off the middle.
    p.setPen(Qt::NoPen);
    p.setBrush(pal::ink);
    // A width of 6 gives rows 29 to 34. With from = 14, the left lead fills columns 0 to 17 and
    // the right one 46 to 63. The pen is left off and the brush on ink, so callers set their own
    // before they draw a body.
    const int h = width / 2;
    switch (side) {
    case L:
        p.drawRect(0, 32 - h, 32 - from, width);
        break;
    case R:
        p.drawRect(32 + from, 32 - h, 32 - from, width);
        break;
    case U:
        p.drawRect(32 - h, 0, width, 32 - from);
        break;
    case D:
        p.drawRect(32 - h, 32 + from, width, 32 - from);
        break;
    }
}

void wires(QPainter& p, int open, bool junction) {
    // open is a set of side bits, so a value of 5 draws the left and the right lead.
    for (int side : {L, D, R, U})
        if (open & side)
            lead(p, side, 0, 6);
    p.setBrush(pal::ink);
    // Leads stop at the middle, so a corner such as left plus up would lack the 3 by 3 pixels from
    // (32, 32); this square fills them.
    p.drawRect(29, 29, 6, 6);
    if (junction)
        p.drawEllipse(QPoint(32, 32), 6, 6);
}

void label(QPainter& p, const QRect& box, const QString& text, int pixels, const QColor& colour) {
    p.setFont(font(pixels, true));
    p.setPen(colour);
    common::art::DrawFittedText(p, box, Qt::AlignCenter, text);
}

// Parts drawn horizontally (leads left and right); vertical ones are the
// same turned a quarter, with their texts kept upright.
void horizontalPart(QPainter& p, int kind, Style style, bool closed, bool vertical) {
    // Both styles share the leads and the outline of a part and differ mainly in colours and
    // details.
    const bool pic = style == Style::Pictures;
    switch (kind) {
    case 20: { // switch
        lead(p, L, 14, 6);
        lead(p, R, 14, 6);
        p.setPen(QPen(pal::ink, 2));
        p.setBrush(pic ? pal::copper : pal::white);
        if (pic) {
            p.setBrush(QColor(pal::panelShade));
            p.drawRect(12, 38, 40, 8); // base
            p.setBrush(pal::copper);
        }
        p.drawEllipse(QPoint(18, 32), 4, 4);
        p.drawEllipse(QPoint(46, 32), 4, 4);
        p.setPen(QPen(pic ? pal::copper : pal::ink, pic ? 5 : 3));
        // A closed lever lies flat from contact to contact. An open one rises to (42, 12), clear
        // of the right contact at x = 46.
        if (closed)
            p.drawLine(18, 31, 46, 31);
        else
            p.drawLine(18, 31, 42, 12);
        break;
    }
    case 21: { // dry cell; the walk starts leftwards, out of the + end
        if (pic) {
            lead(p, L, 24, 6);
            lead(p, R, 24, 6);
            p.setPen(QPen(pal::ink, 2));
            p.setBrush(pal::cellBody);
            p.drawRect(14, 20, 38, 24);
            p.setBrush(pal::cellCap);
            p.drawRect(9, 26, 5, 12); // + terminal
            label(p, QRect(16, 20, 34, 24), QStringLiteral("+  -"), 14, pal::white);
        } else {
            // The leads run right up to the plates: the left one ends at column 25, inside the
            // long plate at 24 to 27, and the right one starts at 36, inside the short plate at 34
            // to 39. The gap between the plates stays empty.
            lead(p, L, 6, 6);
            lead(p, R, 4, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(pal::ink);
            p.drawRect(24, 14, 4, 36); // long plate: +
            p.drawRect(34, 22, 6, 20); // short plate: -
            label(p, QRect(10, 0, 16, 16), QStringLiteral("+"), 14, pal::ink);
        }
        break;
    }
    case 22: { // miniature bulb
        lead(p, L, 12, 6);
        lead(p, R, 12, 6);
        p.setPen(QPen(pal::ink, 2));
        if (pic) {
            p.setBrush(pal::bulbBase);
            p.drawRect(22, 36, 20, 12);
            // The glass is drawn after the base, so it covers the base's upper edge.
            p.setBrush(pal::bulbGlass);
            p.drawEllipse(QPoint(32, 26), 14, 14);
        } else {
            p.setBrush(pal::white);
            p.drawEllipse(QPoint(32, 32), 14, 14);
            // The cross reaches 10 pixels each way, about 14 along the diagonal, which is the
            // circle's radius, so its ends meet the rim.
            p.drawLine(22, 22, 42, 42);
            p.drawLine(42, 22, 22, 42);
        }
        break;
    }
    case 23: { // mini fan
        lead(p, L, 14, 6);
        lead(p, R, 14, 6);
        p.setPen(QPen(pal::ink, 2));
        p.setBrush(pic ? pal::fan : pal::white);
        p.drawEllipse(QPoint(32, 32), 14, 14);
        label(p, QRect(18, 18, 28, 28), QStringLiteral("M"), 16, pal::ink);
        break;
    }
    case 24: { // electromagnet
        lead(p, L, 18, 6);
        lead(p, R, 18, 6);
        p.setPen(QPen(pic ? pal::coil : pal::ink, 3));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of each
        // oval. Ovals 10 wide at steps of 9 share a column and join into one coil from x = 14 to
        // 50, where the leads end.
        for (int i = 0; i < 4; ++i)
            p.drawArc(QRect(14 + 9 * i, 22, 10, 20), 0, 180 * 16);
        if (pic) {
            p.setPen(Qt::NoPen);
            p.setBrush(pal::magnet);
            p.drawRect(14, 42, 36, 6);
        }
        break;
    }
    case 25: { // buzzer
        lead(p, L, 12, 6);
        lead(p, R, 12, 6);
        p.setPen(QPen(pal::ink, 2));
        p.setBrush(pic ? pal::buzzer : pal::white);
        // The chord is the upper half of a box 36 high, so its flat side lies at y = 32, level
        // with the wires.
        p.drawChord(QRect(18, 14, 28, 36), 0, 180 * 16);
        p.drawLine(18, 32, 46, 32);
        break;
    }
    case 26:
    case 27: { // voltmeter, ammeter
        lead(p, L, 14, 6);
        lead(p, R, 14, 6);
        const QColor rim = kind == 26 ? pal::voltRim : pal::ampRim;
        p.setPen(QPen(pic ? rim : pal::ink, pic ? 4 : 2));
        p.setBrush(pal::meterFace);
        p.drawEllipse(QPoint(32, 32), 16, 16);
        label(p, QRect(16, 16, 33, 33), kind == 26 ? QStringLiteral("V") : QStringLiteral("A"), 20,
              pic ? rim : pal::ink);
        break;
    }
    default: { // resistors 28 to 31: 10, 20, 30, 40 ohm
        // Kind 28 gives 10 and kind 31 gives 40. Another kind would also end up in this branch, so
        // partTile lets through only 20 to 31.
        const int ohms = 10 * (kind - 27);
        const auto body = [&] {
            p.setPen(QPen(pal::ink, 2));
            p.setBrush(pic ? pal::resistor : pal::white);
        };
        // An upright resistor is drawn upright and not turned, so its number can be read. The body
        // is only 20 pixels wide, hence the smaller type and no ohm sign.
        if (vertical) {
            lead(p, U, 22, 6);
            lead(p, D, 22, 6);
            body();
            p.drawRect(22, 10, 20, 44);
            label(p, QRect(22, 10, 21, 45), QString::number(ohms), 11, pal::ink);
        } else {
            lead(p, L, 22, 6);
            lead(p, R, 22, 6);
            body();
            p.drawRect(10, 22, 44, 20);
            label(p, QRect(10, 22, 45, 21), QString::number(ohms) + QStringLiteral("Ω"), 13,
                  pal::ink);
        }
        break;
    }
    }
}

// Draws one tile onto a transparent 64 by 64 image.
QImage partTile(int code, Style style) {
    QImage tile(64, 64, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The closed sides of the wire pieces by code, as direction bits; flipping them against 15
    // gives the open ones. Code 1 has 5, left and right closed, so the wire runs up and down. Code
    // 7 has 1, so three sides are open.
    static const int kClosed[11] = {15, 5, 10, 9, 12, 3, 6, 1, 4, 2, 8};
    if (code >= 1 && code <= 10) {
        // Codes 7 to 10 have three open sides and get the junction dot. Wires look the same in
        // both styles.
        wires(p, 15 ^ kClosed[code], code >= 7);
        return tile;
    }
    // Horizontal form, the turn and whether a text part keeps its text.
    int kind = code;
    int turns = 0;
    bool closed = false;
    bool vertical = false;
    // The codes from 60 up are turned forms of the parts 20 to 31, and code 32 is the closed
    // switch. The cases translate them into a base kind plus quarter turns, so horizontalPart
    // needs one drawing for each kind.
    switch (code) {
    case 32:
        kind = 20;
        closed = true;
        break;
    case 60:
        kind = 20;
        turns = 1;
        break;
    case 61:
        kind = 20;
        turns = 1;
        closed = true;
        break;
    case 62:
        kind = 21;
        turns = 1;
        break;
    case 63:
        kind = 21;
        turns = 2;
        break;
    case 64:
        kind = 21;
        turns = 3;
        break;
    default:
        if (code >= 65 && code <= 70) {
            // Codes 65 to 70 become kinds 26 to 31: 65 is the upright voltmeter and 70 the upright
            // 40 ohm resistor.
            kind = code - 39;
            vertical = true;
        }
    }
    // A code without a drawing gives a fully transparent tile.
    if (kind < 20 || kind > 31)
        return tile;
    if (vertical && kind <= 27) {
        // Meters: leads up and down, the dial upright.
        p.drawImage(0, 0, partTile(kind, style).transformed(QTransform().rotate(90)));
        // In the normal mode a transparent fill changes nothing; Source mode overwrites the pixels
        // and so erases them. The mode must go back before the dial is drawn.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(14, 14, 36, 36, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QColor rim = kind == 26 ? pal::voltRim : pal::ampRim;
        const bool pic = style == Style::Pictures;
        p.setPen(QPen(pic ? rim : pal::ink, pic ? 4 : 2));
        p.setBrush(pal::meterFace);
        p.drawEllipse(QPoint(32, 32), 16, 16);
        label(p, QRect(16, 16, 33, 33), kind == 26 ? QStringLiteral("V") : QStringLiteral("A"), 20,
              pic ? rim : pal::ink);
        return tile;
    }
    if (turns) {
        // Turns about the tile's centre; Qt turns clockwise on a canvas whose y runs down. The dry
        // cell's plus end, on the left at first, points up after one turn, right after two and
        // down after three.
        p.translate(32, 32);
        p.rotate(90.0 * turns);
        p.translate(-32, -32);
    }
    horizontalPart(p, kind, style, closed, vertical);
    return tile;
}

// Image row (white around the part) and mask row (white where the part is).
void putTile(QImage& sheet, int x, int y, const QImage& tile) {
    for (int j = 0; j < 64; ++j) {
        for (int i = 0; i < 64; ++i) {
            const QRgb c = tile.pixel(i, j);
            // Half opacity decides between in and out, so image and mask agree pixel by pixel and
            // have no soft edge.
            const bool solid = qAlpha(c) >= 128;
            sheet.setPixel(x + i, y + j, solid ? (c | 0xFF000000u) : 0xFFFFFFFFu);
            // The mask lies 64 rows below its image, so a tile takes 128 rows of the sheet from y
            // on.
            sheet.setPixel(x + i, y + 64 + j, solid ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
}

QImage partSheet(Style style) {
    // Twelve columns of 64 pixels and five bands of 128 rows, each an image row above its mask
    // row.
    QImage sheet = canvas(768, 640, pal::white);
    {
        // The block ends this painter before putTile writes pixels straight into the sheet. The
        // mask rows start black, so a place without a tile counts as empty; the band at y = 384
        // stays that way.
        QPainter p(&sheet);
        for (int y = 64; y < 640; y += 128)
            p.fillRect(0, y, 768, 64, Qt::black);
    }
    // A tile's column is its code less the first code of its row, so code 3 lies at x = 128 and
    // code 22 at x = 128 one band lower.
    for (int code = 1; code <= 10; ++code)
        putTile(sheet, 64 * (code - 1), 0, partTile(code, style));
    for (int code = 20; code <= 31; ++code)
        putTile(sheet, 64 * (code - 20), 128, partTile(code, style));
    putTile(sheet, 0, 256, partTile(32, style));
    for (int code = 60; code <= 70; ++code)
        putTile(sheet, 64 * (code - 60), 512, partTile(code, style));
    return sheet;
}

// ---- cell background, skin ---------------------------------------------

void cellBack(QPainter& p, int x, int y, bool dark) {
    p.fillRect(x, y, 64, 64, dark ? pal::boardDark : pal::board);
    const QColor g = dark ? pal::gridDark : pal::grid;
    // Dotted edges and a faint cross through the middle, where wires run.
    for (int i = 0; i < 64; i += 4) {
        p.fillRect(x + i, y, 2, 1, g);
        p.fillRect(x, y + i, 1, 2, g);
        p.fillRect(x + i, y + 32, 1, 1, g);
        p.fillRect(x + 32, y + i, 1, 1, g);
    }
}

QImage cellBackBitmap() {
    QImage image = canvas(128, 64, pal::board);
    QPainter p(&image);
    // The normal cell is the left half and the darkened one the right half.
    cellBack(p, 0, 0, false);
    cellBack(p, 64, 0, true);
    return image;
}

// A palette tile: the part's picture shrunk onto a 32 by 32 button.
void paletteTile(QPainter& p, int x, int y, int code, Style style, bool down) {
    p.fillRect(x, y, 32, 32, down ? pal::pressed : pal::panel);
    // Light above and left with shade below and right makes the button stand out; swapping the two
    // sinks it.
    p.setPen(down ? pal::panelShade : pal::panelLight);
    p.drawLine(x, y, x + 31, y);
    p.drawLine(x, y, x, y + 31);
    p.setPen(down ? pal::panelLight : pal::panelShade);
    p.drawLine(x + 31, y, x + 31, y + 31);
    p.drawLine(x, y + 31, x + 31, y + 31);
    if (code == 0)
        return;
    const QImage tile = partTile(code, style);
    // A pressed picture moves one pixel right and down. It then covers offsets 3 to 30 and still
    // stays off the edge line at 31.
    const int o = down ? 1 : 0;
    for (int j = 0; j < 28; ++j) {
        for (int i = 0; i < 28; ++i) {
            // Takes the nearest source pixel without blending, so a shrunk part keeps to the
            // palette's colours. Offset 27 reads source pixel 27 * 64 / 28 = 61.
            const QRgb c = tile.pixel(i * 64 / 28, j * 64 / 28);
            if (qAlpha(c) >= 128)
                p.fillRect(x + 2 + o + i, y + 2 + o + j, 1, 1, QColor::fromRgb(c));
        }
    }
}

int paletteCode(int row, int column) {
    // Rows 0 to 4 give the wire codes 1 to 10, row 5 the switch and the dry cell, and rows 6 to 8
    // the codes 26 to 31. Row 6, column 1 is 1 + 12 + 14 = 27, the ammeter.
    if (row <= 4)
        return column + 2 * row + 1;
    if (row == 5)
        return column == 0 ? 20 : 21;
    return column + 2 * row + 14;
}

void button(QPainter& p, const QRect& r, const QString& text, bool down, bool on) {
    // The lit colour goes before the pressed one. Either state gives the sunken edges, but only a
    // pressed button moves its text.
    p.fillRect(r, on ? pal::lit : (down ? pal::pressed : pal::panel));
    p.setPen(down || on ? pal::panelShade : pal::panelLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down || on ? pal::panelLight : pal::panelShade);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    label(p, r.translated(down ? 1 : 0, down ? 1 : 0), text, 13, pal::buttonText);
}

// Buttons of the panel: switch, symbols, clear, quit, at x 578 to 638.
const int kButtonTops[4] = {289, 336, 383, 430};

void buttons(QPainter& p, int dx, bool down, bool switchOn) {
    const QString texts[4] = {QStringLiteral("スイッチ"), QStringLiteral("記号"),
                              QStringLiteral("消す"), QStringLiteral("終わる")};
    // Clears the whole button block first, so the narrow margins around the buttons get the
    // panel's colour as well.
    p.fillRect(576 + dx, 288, 64, 192, pal::panel);
    for (int i = 0; i < 4; ++i) {
        // The tops stand 47 apart and the buttons are 47 high, so they touch without a gap and the
        // last one ends at row 476.
        const QRect r(578 + dx, kButtonTops[i], 61, 47);
        // The switch does not take the pressed look; in the second column it shows its lit ON
        // state instead.
        button(p, r, i == 0 && switchOn ? QStringLiteral("ON") : texts[i], down && i > 0,
               i == 0 && switchOn);
    }
}

QImage skin() {
    // The left 640 columns are the start screen, 576 for the board and 64 for the panel; the 192
    // to the right hold the other states of the panel.
    QImage image = canvas(832, 480, pal::panel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Start screen: the empty board and the strip with the help line.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 9; ++c)
            cellBack(p, 64 * c, 64 * r, false);
    p.fillRect(0, 448, 576, 32, pal::strip);
    p.fillRect(8, 450, 559, 25, pal::white);
    // Panel columns: 576 pictures normal, 640 pictures pressed (rows 0 to
    // 4) and normal (rows 5 to 8), 704 symbols normal, 768 symbols pressed
    // (rows 0 to 4) and normal (rows 5 to 8); pressed rows 5 to 8 stand
    // below the palette of columns 704 and 768, at y 32 r + 128.
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 2; ++c) {
            const int code = paletteCode(r, c);
            const int x = 32 * c;
            const int y = 32 * r;
            // Row 6, column 1 shows the layout: code 27 goes as a normal picture to (608, 192) and
            // (672, 192), as a normal symbol to (800, 192), and pressed to (736, 320) and (800,
            // 320).
            if (r <= 4) {
                paletteTile(p, 576 + x, y, code, Style::Pictures, false);
                paletteTile(p, 640 + x, y, code, Style::Pictures, true);
                paletteTile(p, 704 + x, y, code, Style::Symbols, false);
                paletteTile(p, 768 + x, y, code, Style::Symbols, true);
            } else {
                paletteTile(p, 576 + x, y, code, Style::Pictures, false);
                paletteTile(p, 640 + x, y, code, Style::Pictures, false);
                paletteTile(p, 768 + x, y, code, Style::Symbols, false);
                paletteTile(p, 704 + x, y + 128, code, Style::Pictures, true);
                paletteTile(p, 768 + x, y + 128, code, Style::Symbols, true);
            }
        }
    }
    // Drawn into columns 576 and 640 from row 288 down. The palette rows end at 287 and the
    // pressed tiles below start at column 704, so nothing is overwritten.
    buttons(p, 0, false, false);
    buttons(p, 64, true, true);
    return image;
}

// ---- read-out glyphs and balloon -----------------------------------------

QImage readOut() {
    // Row 0 holds the glyphs, row 16 the balloon pieces and row 48 their masks.
    QImage image = canvas(160, 80, pal::balloon);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font(15, true));
    p.setPen(pal::ink);
    // Digits stand in cells 8 pixels wide, so digit d lies at x = 8 * d. The point takes the next
    // cell, 80 to 87, and the two unit letters have 16 pixels each.
    for (int d = 0; d <= 9; ++d)
        p.drawText(QRect(8 * d, 0, 8, 16), Qt::AlignCenter, QString::number(d));
    p.fillRect(83, 12, 2, 2, pal::ink); // "."
    p.setFont(font(16, true));
    p.setPen(pal::ampRim);
    p.drawText(QRect(88, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(pal::voltRim);
    p.drawText(QRect(104, 0, 16, 16), Qt::AlignCenter, QStringLiteral("V"));
    p.fillRect(120, 0, 40, 16, pal::balloon);

    // Balloon pieces: images at y 16, masks at y 48. The body spans rows 3
    // to 28; the left ends carry the tail, up (meter in row 0, the balloon
    // below it) or down.
    p.fillRect(0, 16, 160, 32, pal::white);
    p.fillRect(0, 48, 160, 32, pal::black);
    // Draws a piece into image and mask at the same time, so both keep one shape. The top and
    // bottom borders are drawn for all pieces and the side borders only where asked, so that
    // pieces set side by side join without a seam.
    const auto body = [&](int x, int w, bool leftEdge, bool rightEdge) {
        p.fillRect(x, 16 + 3, w, 26, pal::balloon);
        p.fillRect(x, 48 + 3, w, 26, pal::white);
        p.fillRect(x, 16 + 3, w, 1, pal::ink);
        p.fillRect(x, 16 + 28, w, 1, pal::ink);
        if (leftEdge)
            p.fillRect(x, 16 + 3, 1, 26, pal::ink);
        if (rightEdge)
            p.fillRect(x + w - 1, 16 + 3, 1, 26, pal::ink);
    };
    body(8, 8, false, true);     // right end
    body(16, 8, true, false);    // left end, tail up
    body(24, 8, true, false);    // left end, tail down
    body(32, 128, false, false); // middle stretch
    for (int j = 0; j < 3; ++j) {
        // Tail up: rows 0 to 2 above the body at x 16; down: rows 29 to 31.
        for (int i = 0; i <= 2 - j + 2; ++i) {
            p.fillRect(16 + 2 + i, 16 + j, 1, 1, i == 0 || i == 4 - j ? pal::ink : pal::balloon);
            p.fillRect(16 + 2 + i, 48 + j, 1, 1, pal::white);
            p.fillRect(24 + 2 + i, 16 + 31 - j, 1, 1,
                       i == 0 || i == 4 - j ? pal::ink : pal::balloon);
            p.fillRect(24 + 2 + i, 48 + 31 - j, 1, 1, pal::white);
        }
    }
    return image;
}

// ---- walk display ----------------------------------------------------------

QImage walkBitmap() {
    QImage image = canvas(256, 144, pal::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Rows 64 to 127 are the arrows' masks and start black, as in the part sheets. The cross gets
    // the 16 rows below them.
    p.fillRect(0, 64, 256, 64, pal::black);
    // Arrows for up, down, left, right inside the middle 34 by 34.
    const double angles[4] = {0, 180, 270, 90};
    for (int k = 0; k < 4; ++k) {
        QPainterPath arrow;
        // The path is built around the origin, so the turn keeps it centred. Its tip is 16 from
        // the middle, which holds it inside the middle 34 pixels in each direction.
        arrow.moveTo(0, -16);
        arrow.lineTo(12, -2);
        arrow.lineTo(5, -2);
        arrow.lineTo(5, 15);
        arrow.lineTo(-5, 15);
        arrow.lineTo(-5, -2);
        arrow.lineTo(-12, -2);
        arrow.closeSubpath();
        // The same path under the same turn is drawn twice, in colour and 64 rows lower in white,
        // so the mask fits its arrow exactly.
        for (int layer = 0; layer < 2; ++layer) {
            // Saved and restored around each arrow, or the shifts and turns would add up from one
            // to the next.
            p.save();
            p.translate(64 * k + 32, 64 * layer + 32);
            p.rotate(angles[k]);
            p.setPen(Qt::NoPen);
            p.setBrush(layer == 0 ? pal::arrow : pal::white);
            p.drawPath(arrow);
            p.restore();
        }
    }
    // The blue cross of a side closed by two passages.
    p.fillRect(0, 128, 16, 16, pal::white);
    p.setPen(QPen(pal::blue, 3));
    p.drawLine(2, 130, 13, 141);
    p.drawLine(13, 130, 2, 141);
    return image;
}

// ---- sounds ----------------------------------------------------------------

std::vector<std::int16_t> tone(double frequency, double seconds, double fall) {
    // Must equal the rate that main passes to MakeWave, or the sounds play at another pitch and
    // length.
    const int rate = 22050;
    // The fraction is cut off: 0.05 seconds give 1102 samples.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // f falls in a straight line, but it is multiplied by t again in the sine, so the pitch
        // heard falls twice as far: 1400 with a fall of 0.2 ends near 840.
        const double f = frequency * (1.0 - fall * t / seconds);
        // The sound fades to exp(-6), about a quarter of a percent, so it ends almost silent and
        // without a click. The peak of 9000 keeps well inside 16 bits, so the cast cannot
        // overflow.
        const double envelope = std::exp(-6.0 * t / seconds);
        samples[i] = static_cast<std::int16_t>(9000 * envelope * std::sin(2 * M_PI * f * t));
    }
    return samples;
}

// The program's icon on a 32 x 32 canvas: on the board, a dry cell and a lit
// bulb in one loop of wire.
void icon(QPainter& p) {
    p.setPen(QPen(pal::gridDark, 1));
    p.setBrush(pal::board);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal::copper, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The wires come first, so that the dry cell and the bulb's base cover their ends.
    p.drawPolyline(QPolygonF({QPointF(8, 21), QPointF(8, 26), QPointF(24, 26), QPointF(24, 15)}));
    p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(8, 6), QPointF(20, 6)}));
    // the dry cell, its cap up
    p.setPen(QPen(pal::ink, 0.8));
    p.setBrush(pal::cellBody);
    p.drawRect(QRectF(5, 12, 6, 10));
    p.setBrush(pal::cellCap);
    p.drawRect(QRectF(6.5, 10.5, 3, 1.5));
    // the bulb, lit: its rays, the glass and the base
    p.setPen(QPen(pal::lit, 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 5; ++k) {
        // Five rays at 200, 235, 270, 305 and 340 degrees. As y runs down, 270 points up, so they
        // fan out above the glass, from 7 to 9.5 off its centre.
        const double a = (200 + 35 * k) * M_PI / 180;
        p.drawLine(QPointF(24 + 7 * std::cos(a), 9 + 7 * std::sin(a)),
                   QPointF(24 + 9.5 * std::cos(a), 9 + 9.5 * std::sin(a)));
    }
    p.setPen(QPen(pal::ink, 0.8));
    p.setBrush(pal::bulbGlass);
    p.drawEllipse(QPointF(24, 9), 5, 5);
    p.setBrush(pal::bulbBase);
    p.drawRect(QRectF(21.5, 13, 5, 3));
    // Joins the upper wire, which ends at (20, 6), to the glass and closes the loop.
    p.drawLine(QPointF(20, 6), QPointF(21.5, 7.5));
}

} // namespace
} // namespace simulations::solvend::art

int main(int argc, char** argv) {
    using namespace simulations::solvend::art;
    // Handled before the argument count is checked, since the icon command has its own arguments.
    // An empty result means that the call was a different one.
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, &icon))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: solvend-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    // Qt needs the application object before fonts can be used, and the bitmaps below draw text.
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + "/rlefile");
    QDir().mkpath(out + "/sound");
    // One table serves all six bitmaps, so an index means the same colour in each of them.
    const std::vector<QRgb> colours = palette();
    const std::pair<int, QImage> bitmaps[] = {
        {105, skin()},       {107, cellBackBitmap()},           {108, readOut()},
        {109, walkBitmap()}, {110, partSheet(Style::Pictures)}, {111, partSheet(Style::Symbols)},
    };
    bool ok = true;
    // The &= still makes the call after a failure, where && would skip it. The remaining files are
    // therefore written, and the exit code 1 reports that something failed.
    for (const auto& [id, image] : bitmaps)
        ok &= WriteBytes(out + "/rlefile/" + QString::number(id), ToRle8Bmp(image, colours));
    ok &= WriteBytes(out + "/sound/103",
                     simulations::common::art::MakeWave(22050, tone(1400, 0.05, 0.2)));
    ok &= WriteBytes(out + "/sound/104",
                     simulations::common::art::MakeWave(22050, tone(220, 0.18, 0.3)));
    return ok ? 0 : 1;
}
