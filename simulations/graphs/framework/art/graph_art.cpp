/*
 * Paints a graph program's skin, icon and cursors in code and stores the skin and cursors on disk.
 * DrawGraphSkin fills the upper 480 rows with the screen picture, then clears the rows below and
 * lays the separate state pictures and glyph rows there. Later pieces cover earlier ones, so
 * grounds and groups come before what stands on them. Most pieces open their own QPainter on the
 * image, and a device takes one painter at a time, so a caller ends its own painter before calling
 * them. The colour tables feed the marker pixels, the icon and the palette with which
 * WriteGraphResources turns the skin into an 8-bit bitmap.
 */
#include "simulations/graphs/framework/art/graph_art.h"

#include "simulations/common/art/art_canvas.h"

#include "platform/fonts.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <utility>

#include <map>

namespace simulations::graphs::art {

// The order is part of the contract: the index is the graph slot, both for the marker pixels in
// the skin and for the icon's curves.
const std::array<QColor, 10> kGraphColours = {
    QColor(255, 0, 0),    QColor(0, 0, 255),  QColor(0, 255, 0), QColor(255, 0, 255),
    QColor(244, 140, 33), QColor(128, 0, 0),  QColor(0, 0, 128), QColor(0, 128, 0),
    QColor(128, 0, 128),  QColor(0, 131, 252)};
// Index 0 draws the icon's grid and index 3 its axes, so reordering the entries changes the icon
// as well as the marker pixels.
const std::array<QColor, 4> kGridColours = {QColor(208, 208, 207), QColor(159, 159, 159),
                                            QColor(128, 128, 128), QColor(0, 0, 0)};

// The skin is stored with 8-bit indexes, so a colour used in a drawing has to be listed here to be
// kept exactly. Some values occur twice, for example black as a named colour and as the axes pen,
// so an index does not identify a colour's role.
std::vector<QRgb> SkinPalette() {
    std::vector<QRgb> p;
    for (const QColor& c : {pal::white, pal::black, pal::grey, pal::darkGrey, pal::navy, pal::face,
                            pal::faceLight, pal::faceShade, pal::pressed, pal::title, pal::frame})
        p.push_back(c.rgb());
    for (const QColor& c : kGraphColours)
        p.push_back(c.rgb());
    for (const QColor& c : kGridColours)
        p.push_back(c.rgb());
    // The 11 named, 10 graph and 4 grid colours take 25 entries, and the ramp fills the other 231.
    // It runs from grey 20 to grey 250, so no component exceeds 255, and each colour added above
    // shortens it by one step.
    for (int i = 0; p.size() < 256; ++i)
        p.push_back(qRgb(20 + i, 20 + i, 20 + i));
    return p;
}

QFont SkinFont(int pixels, bool bold) {
    QFont f = platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -pixels, bold);
    // Smoothed edges would bring in blends of ink and ground that the palette does not list.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

namespace {

// 5 x 9 pixel font: seven rows of body, two of descender.
const std::map<char, std::array<const char*, 9>>& PixelFont() {
    // Built on the first call and shared from then on. A character without an entry is legal and
    // simply leaves its cell blank.
    static const std::map<char, std::array<const char*, 9>> font = {
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", ".....", "....."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", ".....", "....."}},
        {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###.", ".....", "....."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", ".....", "....."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", ".....", "....."}},
        {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", ".....", "....."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", ".....", "....."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", ".....", "....."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", ".....", "....."}},
        {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#.", ".....", "....."}},
        {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#...", ".....", "....."}},
        {'-', {".....", ".....", ".....", "#####", ".....", ".....", ".....", ".....", "....."}},
        {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", ".....", "....."}},
        {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#....", ".....", "....."}},
        {'=', {".....", ".....", "#####", ".....", "#####", ".....", ".....", ".....", "....."}},
        {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##..", ".....", "....."}},
        {'B', {".##..", "#..#.", "..#..", ".#...", "####.", ".....", ".....", ".....", "....."}},
        {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
        {'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####.", ".....", "....."}},
        {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###.", ".....", "....."}},
        {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", ".....", "....."}},
        {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".....", "....."}},
        {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
        {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
        {'q', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},
        {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", ".....", "....."}},
        {'t', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##.", ".....", "....."}},
        {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", "....."}},
        {'y', {".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", "#...#", ".###."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", ".....", "....."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###.", ".....", "....."}},
    };
    return font;
}

// One glyph row of the skin: y is its top edge, advance the distance from cell to cell, and top
// the number of blank lines above the character inside the cell.
struct GlyphStyle {
    int y, width, height, advance, top;
    QColor ink, paper;
};

} // namespace

// Each row that is drawn needs a string of at least five characters, because five are read without
// a length check. Pixels outside the image are skipped, so a pattern may overlap the edge.
void DrawPixelPattern(QImage& image, int x, int y, const PixelPattern& pattern, const QColor& ink,
                      int maxRows) {
    // The row limit keeps a character inside its cell. A 12-pixel cell with 2 blank lines on top
    // allows 10 rows, so all nine appear; an 8-pixel cell allows 8, so the second descender row of
    // p, q or y is dropped.
    for (int row = 0; row < 9 && row < maxRows; ++row)
        for (int col = 0; col < 5; ++col)
            if (pattern[row][col] == '#' && image.rect().contains(x + col, y + row))
                image.setPixel(x + col, y + row, ink.rgb());
}

// Uses find so that an unknown character adds nothing to the shared table and draws nothing,
// leaving the paper the caller has filled.
void DrawPixelChar(QImage& image, int x, int y, char c, const QColor& ink, int maxRows) {
    const auto& font = PixelFont();
    const auto it = font.find(c);
    if (it != font.end())
        DrawPixelPattern(image, x, y, it->second, ink, maxRows);
}

namespace {
// The advance is one more than the width, which leaves a column of paper between cells. The first
// entry is also the reference from which DrawGlyphRowsAt measures the other rows, so it has to
// stay the topmost.
const GlyphStyle kGlyphStyles[] = {
    {730, 7, 12, 8, 2, pal::black, pal::white},   {743, 7, 12, 8, 2, pal::navy, pal::white},
    {756, 7, 12, 8, 2, pal::darkGrey, pal::grey}, {769, 7, 12, 8, 2, pal::white, pal::navy},
    {782, 6, 8, 7, 0, pal::black, pal::white},    {791, 6, 8, 7, 0, pal::white, pal::navy},
};
} // namespace

// Lets a program replace some cells after the standard rows are drawn. The rows stay at their
// table heights; only the columns are chosen here.
void DrawGlyphCells(QImage& skin, int x0, int firstCell, std::string_view text,
                    const std::map<char, PixelPattern>& own) {
    for (const GlyphStyle& s : kGlyphStyles) {
        // The same cell number lies at different x in the two sizes: with x0 209 and cell 3, the
        // left edge is 233 in the rows of advance 8 and 230 in those of advance 7.
        const int left = x0 + s.advance * firstCell;
        // The temporary painter ends with this statement, before the pixels are set directly. The
        // fill also clears what the cells held before, since the patterns only add ink.
        QPainter(&skin).fillRect(left, s.y, s.advance * static_cast<int>(text.size()), s.height,
                                 s.paper);
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            // A 5-pixel character is centred in a 7-pixel cell by one column; in a 6-pixel cell it
            // starts at the left edge and the spare column stays on its right.
            const int x = left + s.advance * i + (s.width == 7 ? 1 : 0);
            if (const auto it = own.find(text[i]); it != own.end())
                DrawPixelPattern(skin, x, s.y + s.top, it->second, s.ink, s.height - s.top);
            else
                DrawPixelChar(skin, x, s.y + s.top, text[i], s.ink, s.height - s.top);
        }
    }
}

void DrawGlyphRows(QImage& skin, std::string_view alphabet) {
    // Passing the first row's own y makes the offset zero, so all the rows land at their table
    // heights.
    DrawGlyphRowsAt(skin, 209, kGlyphStyles[0].y, alphabet);
}

void DrawGlyphRowsAt(QImage& skin, int left, int top, std::string_view alphabet,
                     const std::map<char, PixelPattern>& own) {
    QPainter p(&skin);
    for (const GlyphStyle& s : kGlyphStyles) {
        // Keeps the spacing of the table: with top 600, the row listed at 769 goes to 769 - 730 +
        // 600 = 639.
        const int y = s.y - kGlyphStyles[0].y + top;
        // The additional cell is filled with paper only and gives each row its blank cell.
        const int cells = static_cast<int>(alphabet.size()) + 1;
        p.fillRect(left, y, s.advance * cells, s.height, s.paper);
        // The painter is closed while pixels are written directly into the image and opened again
        // for the next row's paper.
        p.end();
        for (int i = 0; i < static_cast<int>(alphabet.size()); ++i) {
            const int x = left + s.advance * i + (s.width == 7 ? 1 : 0);
            if (const auto it = own.find(alphabet[i]); it != own.end())
                DrawPixelPattern(skin, x, y + s.top, it->second, s.ink, s.height - s.top);
            else
                DrawPixelChar(skin, x, y + s.top, alphabet[i], s.ink, s.height - s.top);
        }
        p.begin(&skin);
    }
}

// The outline is drawn 11 wide and 11 high because a one-pixel pen covers one more pixel each way,
// which gives the full 12 x 12 picture.
void DrawCheckBox(QImage& image, int x, int y, int state) {
    QPainter p(&image);
    p.setPen(state == 2 ? pal::darkGrey : pal::black);
    p.setBrush(state == 2 ? pal::grey : pal::white);
    p.drawRect(x, y, 11, 11);
    if (state == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal::black);
        // a bold tick through the picture's pixel (5, 8)
        p.drawPolygon(
            QPolygon({QPoint(x + 2, y + 5), QPoint(x + 5, y + 8), QPoint(x + 10, y + 2),
                      QPoint(x + 10, y + 4), QPoint(x + 5, y + 10), QPoint(x + 2, y + 7)}));
        // Makes the state pixel (5, 8) black however the polygon's edges are rasterised: the
        // square covers columns 4 to 6 and rows 7 to 9.
        p.fillRect(x + 4, y + 7, 3, 3, pal::black);
    }
}

void DrawSpinButton(QImage& image, int x, int y, bool up, int state) {
    QPainter p(&image);
    p.fillRect(x, y, 17, 9, state == 1 ? pal::pressed : pal::faceLight);
    p.setPen(state == 1 ? pal::frame : pal::faceShade);
    p.drawRect(x, y, 16, 8);
    const QColor ink = state == 2 ? pal::grey : pal::black;
    const int shift = state == 1 ? 1 : 0;
    for (int row = 0; row < 3; ++row) {
        const int yy = y + shift + (up ? 3 + row : 5 - row);
        p.fillRect(x + 8 - row + shift, yy, 2 * row + 1, 1, ink);
    }
}

void DrawPushButton(QImage& image, const QRect& r, const QString& text, bool pressed) {
    QPainter p(&image);
    p.fillRect(r, pressed ? pal::pressed : pal::face);
    p.setPen(pal::black);
    // drawRect covers one pixel more than the width and height it is given, so the rectangle is
    // shrunk by one to keep the frame inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The light edge is at the top and left and the shaded one at the bottom and right; pressing
    // swaps them, and the text moves by one pixel, so the button looks sunk.
    p.setPen(pressed ? pal::faceShade : pal::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 2);
    p.setPen(pressed ? pal::white : pal::faceShade);
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    p.setFont(SkinFont(12, true));
    p.setPen(pal::black);
    common::art::DrawFittedText(p, r.translated(pressed ? 1 : 0, pressed ? 1 : 0), Qt::AlignCenter,
                                text);
}

void DrawField(QImage& image, const QRect& r) {
    QPainter p(&image);
    p.fillRect(r, pal::white);
    p.setPen(pal::frame);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Both alignments centre the text vertically, so the box height sets the line's position. It opens
// its own painter, so none may be active on the image.
void DrawText(QImage& image, const QRect& box, const QString& text, int pixels, const QColor& ink,
              bool centred, bool bold) {
    QPainter p(&image);
    p.setFont(SkinFont(pixels, bold));
    p.setPen(ink);
    common::art::DrawFittedText(
        p, box, (centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter), text);
}

// Single pixels 6 apart: slot 3 is at (600, 489) and grid level 2 at (594, 495). They have to be
// set after the ground beneath them is filled.
void DrawColourPixels(QImage& skin) {
    for (int k = 0; k < 10; ++k)
        skin.setPixel(582 + 6 * k, 489, kGraphColours[k].rgb());
    for (int j = 0; j < 4; ++j)
        skin.setPixel(582 + 6 * j, 495, kGridColours[j].rgb());
}

// One unit of a curve is 4 pixels, so the 28-pixel plane shows 7 units each way. The painter's
// pen, brush and clip are restored at the end.
void DrawGraphIcon(QPainter& p, QPointF origin,
                   const std::vector<std::function<double(double)>>& curves) {
    const QRectF plane(2, 2, 28, 28);
    constexpr double kStep = 4;
    p.save();
    p.setPen(QPen(pal::frame, 1));
    p.setBrush(pal::white);
    p.drawRoundedRect(plane.adjusted(-0.5, -0.5, 0.5, 0.5), 2, 2);
    // Set only after the frame, whose outline reaches half a pixel beyond the plane and would be
    // cut.
    p.setClipRect(plane);
    p.setPen(QPen(kGridColours[0], 0.5));
    // Starting 8 steps before the origin keeps the lines in phase with the axes and begins left of
    // the plane for any origin up to x 34; the clip hides the surplus.
    for (double x = origin.x() - kStep * 8; x < plane.right(); x += kStep)
        p.drawLine(QPointF(x, plane.top()), QPointF(x, plane.bottom()));
    for (double y = origin.y() - kStep * 8; y < plane.bottom(); y += kStep)
        p.drawLine(QPointF(plane.left(), y), QPointF(plane.right(), y));
    p.setPen(QPen(kGridColours[3], 1));
    p.drawLine(QPointF(plane.left(), origin.y()), QPointF(plane.right(), origin.y()));
    p.drawLine(QPointF(origin.x(), plane.top()), QPointF(origin.x(), plane.bottom()));
    for (std::size_t k = 0; k < curves.size(); ++k) {
        QPainterPath path;
        bool drawing = false;
        // A quarter of a pixel is exact in binary, so the steps add up without rounding and the
        // last sample falls on the right edge itself.
        for (double x = plane.left(); x <= plane.right(); x += 0.25) {
            // Pixels are turned into units and back, with y upwards: with the origin at (16, 16),
            // x 20 asks the curve for 1, and the answer 1 is drawn at y 12.
            const double y = origin.y() - kStep * curves[k]((x - origin.x()) / kStep);
            // a pole (or a gap) breaks the line
            if (!std::isfinite(y) || y < plane.top() - 16 || y > plane.bottom() + 16) {
                // Samples up to 16 pixels outside the plane still count, so a steep curve runs on
                // to the edge before it breaks. After a break the next good sample starts a new
                // piece, so the two sides of a pole are not joined.
                drawing = false;
                continue;
            }
            if (drawing)
                path.lineTo(x, y);
            else
                path.moveTo(x, y);
            drawing = true;
        }
        // With more than ten curves the colours start again, the eleventh using slot 0.
        p.setPen(QPen(kGraphColours[k % kGraphColours.size()], 2, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        // The white brush of the plane is still set and would fill the area under each curve.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.restore();
}

// An id without a case of its own, 130 among them, gives the plain arrow. The canvas starts
// transparent, so only the drawn shape shows.
QByteArray CursorPng(int id) {
    QImage cursor(32, 32, QImage::Format_ARGB32);
    cursor.fill(Qt::transparent);
    QPainter p(&cursor);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    const QPolygon arrow({QPoint(1, 1), QPoint(1, 17), QPoint(5, 13), QPoint(8, 20), QPoint(10, 19),
                          QPoint(7, 12), QPoint(12, 12)});
    switch (id) {
    case 131: { // four-way arrow, hot spot in the middle
        const QPolygon cross({QPoint(15, 2),  QPoint(20, 7),  QPoint(17, 7),  QPoint(17, 13),
                              QPoint(23, 13), QPoint(23, 10), QPoint(28, 15), QPoint(23, 20),
                              QPoint(23, 17), QPoint(17, 17), QPoint(17, 23), QPoint(20, 23),
                              QPoint(15, 28), QPoint(10, 23), QPoint(13, 23), QPoint(13, 17),
                              QPoint(7, 17),  QPoint(7, 20),  QPoint(2, 15),  QPoint(7, 10),
                              QPoint(7, 13),  QPoint(13, 13), QPoint(13, 7),  QPoint(10, 7)});
        p.drawPolygon(cross);
        break;
    }
    case 132: // arrow with an eraser
        p.drawPolygon(arrow);
        p.setBrush(QColor(255, 160, 160));
        p.drawRect(14, 16, 12, 7);
        p.setBrush(Qt::white);
        // Covers the right end of the pink box with white and shares its outline, which makes the
        // eraser two-coloured.
        p.drawRect(22, 16, 4, 7);
        break;
    case 133: // pointing hand
        p.drawRect(6, 1, 4, 12);
        // Drawn over the lower end of the finger, so the outline between finger and palm
        // disappears.
        p.drawRoundedRect(3, 11, 15, 12, 3, 3);
        p.drawLine(10, 11, 10, 15);
        p.drawLine(13, 11, 13, 15);
        break;
    default:
        p.drawPolygon(arrow);
        break;
    }
    // The painter has to be finished with the image before it is encoded.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cursor.save(&buffer, "PNG");
    return png;
}

namespace {

// A form's picture, 121 x 16: the formula in the skin font.
void FormPicture(QImage& skin, int x, int y, const QString& caption, bool highlighted, int height) {
    QPainter p(&skin);
    // Only the ground follows the height. The text box stays 16 high, so the caption keeps its
    // place when a 17-high highlighted row replaces a 16-high plain one.
    p.fillRect(x, y, 121, height, highlighted ? pal::navy : pal::white);
    p.setFont(SkinFont(13));
    p.setPen(highlighted ? pal::white : pal::black);
    common::art::DrawFittedText(p, QRect(x + 4, y, 117, 16), Qt::AlignLeft | Qt::AlignVCenter,
                                caption);
}

} // namespace

void Label(QImage& skin, int x, int y, const QString& text, int height, const QColor& ink) {
    QPainter p(&skin);
    p.fillRect(x, y, 48, height, pal::white);
    // DrawText opens its own painter on the same image, so this one has to be closed first.
    p.end();
    // bold only at 14 pixels: at 12 a bold face blots kanji such as 値
    const bool large = height >= 20;
    DrawText(skin, QRect(x + 4, y, 44, height), text, large ? 14 : 12, ink, false, large);
}

void KeepLabel(QImage& skin, int x, int y, bool enabled) {
    // on the ground of the group box it stands in
    QPainter p(&skin);
    p.fillRect(x, y, 159, 18, pal::faceLight);
    p.end();
    DrawText(skin, QRect(x + 2, y, 124, 18), QStringLiteral("グラフを残す　あと"), 12,
             enabled ? pal::black : pal::darkGrey);
    p.begin(&skin);
    // The number's box is left empty, white when enabled and grey when not. The first text ends at
    // x + 126 and the second starts at x + 140, so neither runs into it.
    p.fillRect(x + 129, y + 3, 9, 13, enabled ? pal::white : pal::grey);
    p.end();
    DrawText(skin, QRect(x + 140, y, 19, 18), QStringLiteral("個"), 12,
             enabled ? pal::black : pal::darkGrey);
}

// Fills the whole rectangle, so it has to be drawn before the controls inside it. An empty title
// leaves just the frame.
void Group(QImage& skin, const QRect& r, const QString& title) {
    QPainter p(&skin);
    p.fillRect(r, pal::faceLight);
    p.setPen(pal::faceShade);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.end();
    // Regular weight: at 12 pixels a bold face fills the strokes of kanji
    // such as 種類 or 軸 into blots.
    if (!title.isEmpty())
        DrawText(skin, QRect(r.left() + 6, r.top() + 2, r.width() - 8, 16), title, 12, pal::title);
}

// The design needs at least one form, because the screen picture shows the first one's caption.
QImage DrawGraphSkin(const SkinDesign& design) {
    QImage skin(640, 800, QImage::Format_RGB32);
    skin.fill(pal::face);
    QPainter p(&skin);

    // ---- the screen picture ----
    p.fillRect(0, 0, 640, 480, pal::face);
    p.setPen(pal::black);
    p.setBrush(pal::white);
    p.drawRect(11, 38, 404, 404); // the plane's frame, white inside
    p.fillRect(101, 16, 225, 12, pal::white);
    p.setPen(pal::faceShade);
    // Without a brush the next two frames leave their insides alone; the white one still set would
    // fill them.
    p.setBrush(Qt::NoBrush);
    p.drawRect(99, 14, 228, 15);
    p.fillRect(11, 454, 404, 15, pal::white); // help line
    p.drawRect(10, 453, 405, 16);
    p.end();
    DrawText(skin, QRect(432, 10, 200, 24), design.title, 16, pal::title, true, true);

    Group(skin, QRect(433, 45, 188, 63), design.captions[0]);
    DrawField(skin, QRect(472, 78, 144, 22));
    Group(skin, QRect(433, 113, 188, 109), design.captions[1]);
    for (const QRect& r :
         {QRect(496, 143, 101, 22), QRect(496, 169, 101, 22), QRect(496, 195, 101, 22),
          QRect(496, 277, 101, 22), QRect(439, 359, 53, 22)})
        DrawField(skin, r);
    Label(skin, 494, 144, design.aLabel, 20);
    Group(skin, QRect(433, 228, 188, 95), design.captions[2]);
    DrawText(skin, QRect(458, 257, 30, 18), QStringLiteral("線"), 12);
    DrawText(skin, QRect(458, 279, 30, 18), QStringLiteral("点"), 12);
    // Drawn after its group, whose fill has just covered this area.
    DrawField(skin, QRect(496, 277, 101, 22));
    DrawText(skin, QRect(499, 279, 46, 18), design.stepLabel, 12);
    // The screen's check boxes give the pictures of the three states.
    DrawCheckBox(skin, 442, 260, design.pointsTicked ? 0 : 1); // "line"
    DrawCheckBox(skin, 442, 282, design.pointsTicked ? 1 : 0); // "points"
    DrawCheckBox(skin, 442, 304, 2);                           // "keep" disabled
    KeepLabel(skin, 459, 301, false);
    // Gets no title, because this group's caption stands lower than Group would place it and is
    // drawn separately below.
    Group(skin, QRect(433, 329, 188, 108), QString());
    DrawText(skin, QRect(439, 336, 70, 18), design.captions[3], 12, pal::title);
    DrawField(skin, QRect(439, 359, 53, 22));
    p.begin(&skin);
    p.fillRect(518, 332, 101, 101, pal::grey);
    p.end();
    // Each pair begins at the right end of a field and 2 pixels below its top: the field at (496,
    // 143), 101 wide, has its buttons at (597, 145). Two buttons of 9 pixels fit within the
    // field's 22.
    for (const auto& [x, y] :
         {std::pair{597, 145}, {597, 171}, {597, 197}, {597, 279}, {492, 361}}) {
        DrawSpinButton(skin, x, y, true, 0);
        DrawSpinButton(skin, x, y + 9, false, 0);
    }
    FormPicture(skin, 475, 81, design.forms[0], false, 16);
    DrawPushButton(skin, QRect(597, 80, 17, 18), QStringLiteral("▼"), false);
    DrawPushButton(skin, QRect(454, 450, 60, 24), QStringLiteral("もどす"), false);
    DrawPushButton(skin, QRect(545, 450, 60, 24), QStringLiteral("おわり"), false);

    // ---- the pictures below ----
    p.begin(&skin);
    // Clears everything below the screen picture, so whatever belongs there has to be drawn after
    // this.
    p.fillRect(0, 480, 640, 320, pal::face);
    p.setPen(pal::black);
    p.setBrush(pal::white);
    const int forms = static_cast<int>(design.forms.size());
    // Each row takes 17 pixels, and 3 more go to the frame and a blank line. Three forms give 54:
    // plain rows at 482, 499 and 516, the frame from 480 to 533, and highlighted rows at 535, 552
    // and 569. Six forms end at 688; a seventh would run into the counter picture at 692.
    const int listHeight = 3 + 17 * forms;
    p.drawRect(403, 480, 124, listHeight - 1); // the open form list
    p.end();
    for (int f = 0; f < forms; ++f) {
        FormPicture(skin, 405, 482 + 17 * f, design.forms[f], false, 16);
        FormPicture(skin, 405, 481 + listHeight + 17 * f, design.forms[f], true, 17);
    }
    // The loop index is the button state, so each state's picture lies 10 pixels below the one
    // before.
    for (int s = 0; s < 3; ++s) {
        DrawSpinButton(skin, 587, 500 + 10 * s, true, s);
        DrawSpinButton(skin, 605, 500 + 10 * s, false, s);
    }
    DrawPushButton(skin, QRect(623, 500, 17, 18), QStringLiteral("▼"), false);
    DrawPushButton(skin, QRect(623, 519, 17, 18), QStringLiteral("▼"), true);
    DrawPushButton(skin, QRect(580, 538, 60, 24), QStringLiteral("おわり"), false);
    DrawPushButton(skin, QRect(580, 563, 60, 24), QStringLiteral("おわり"), true);
    DrawPushButton(skin, QRect(design.resetPictures, QSize(60, 24)), QStringLiteral("もどす"),
                   false);
    // The pressed picture belongs 25 pixels below the normal one, as with the other 60 x 24
    // button, so moving resetPictures moves both.
    DrawPushButton(skin, QRect(design.resetPictures + QPoint(0, 25), QSize(60, 24)),
                   QStringLiteral("もどす"), true);
    KeepLabel(skin, 481, 692, true);
    KeepLabel(skin, 481, 711, false);
    // The cells grow to the right from x 209. In the rows of advance 7, 32 characters and the
    // blank cell end at 209 + 33 * 7 = 440, where the origin mark begins; cells of a longer
    // alphabet would be covered by it.
    DrawGlyphRows(skin, design.alphabet);
    // The origin mark: a bold "O".
    p.begin(&skin);
    p.fillRect(440, 782, 11, 14, pal::white);
    p.end();
    for (const auto& [dx, dy] : {std::pair{3, 3}, {4, 2}, {5, 2},  {6, 2},  {7, 3},  {2, 4}, {8, 4},
                                 {2, 5},          {8, 5}, {2, 6},  {8, 6},  {2, 7},  {8, 7}, {2, 8},
                                 {8, 8},          {3, 9}, {4, 10}, {5, 10}, {6, 10}, {7, 9}})
        skin.setPixel(440 + dx, 782 + dy, pal::black.rgb());
    DrawColourPixels(skin);
    return skin;
}

// A failure does not stop the work: the remaining pictures are still attempted, and the result is
// false if any write failed.
bool WriteGraphResources(const QString& folder, const QImage& skin,
                         const std::map<int, int>& cursorPictures) {
    QDir().mkpath(folder + "/rlefile");
    QDir().mkpath(folder + "/cursor");
    bool ok = common::art::WriteBytes(folder + "/rlefile/101",
                                      common::art::ToRle8Bmp(skin, SkinPalette()));
    for (int id : {130, 131, 132, 133}) {
        const auto picture = cursorPictures.find(id);
        // The map swaps pictures, not names: with 130 mapped to 132, cursor/130 holds the arrow
        // with the eraser. Keys other than the four ids of the loop have no effect.
        const QByteArray png = CursorPng(picture == cursorPictures.end() ? id : picture->second);
        ok &= common::art::WriteBytes(folder + "/cursor/" + QString::number(id),
                                      std::vector<std::uint8_t>(png.begin(), png.end()));
    }
    return ok;
}

} // namespace simulations::graphs::art
