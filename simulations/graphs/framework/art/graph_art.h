#pragma once
// What the graph programs' artwork generators share: the palette every skin
// is drawn on, the pixel font of the glyph rows, and the skin's standard
// pieces (check boxes, spin buttons, push buttons, cursors), all at the
// places the screen code copies them from.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace simulations::graphs::art {

namespace pal {
inline const QColor white(255, 255, 255);
inline const QColor black(0, 0, 0);
inline const QColor grey(0xC0, 0xC0, 0xC0); // disabled looks, the zoom overview
inline const QColor darkGrey(128, 128, 128);
inline const QColor navy(0, 0, 128); // highlights
inline const QColor face(226, 232, 242);
inline const QColor faceLight(246, 248, 252);
inline const QColor faceShade(150, 160, 182);
inline const QColor pressed(190, 200, 222);
inline const QColor title(32, 64, 128);
inline const QColor frame(96, 112, 150);
} // namespace pal

// The ten graph colours, slot 0 to 9, and the grid pens (three levels, axes).
extern const std::array<QColor, 10> kGraphColours;
extern const std::array<QColor, 4> kGridColours;

// The skin's palette: the named colours, the graph and grid colours, then a
// grey ramp for the rest.
std::vector<QRgb> SkinPalette();

// A Japanese font for the skin's texts, without antialiasing.
QFont SkinFont(int pixels, bool bold = false);

// The glyph rows of the formula font at y 730, 743, 756, 769 (7 x 12 cells)
// and 782, 791 (6 x 8 cells) from x 209, one cell per character of the
// alphabet ("B" the superscript two, "S" blank), and the blank cell after it.
void DrawGlyphRows(QImage& skin, std::string_view alphabet);
// One character of the pixel font at (x, y) (5 x 9 pixels), rows cut at
// maxRows.
void DrawPixelChar(QImage& image, int x, int y, char c, const QColor& ink, int maxRows = 9);
// A 5 x 9 picture in the pixel font's manner ("#" ink, else untouched).
using PixelPattern = std::array<const char*, 9>;
void DrawPixelPattern(QImage& image, int x, int y, const PixelPattern& pattern, const QColor& ink,
                      int maxRows = 9);
// The same six rows with cell 0 at (left, top) for row 0 (the others at the
// same distances below it), each character from `own` when it has one.
void DrawGlyphRowsAt(QImage& skin, int left, int top, std::string_view alphabet,
                     const std::map<char, PixelPattern>& own = {});
// Redraws cells of every glyph row: the text's characters from the cell at
// x0 + advance x firstCell on, each from `own` when it has one, else from the
// pixel font, on the row's paper.
void DrawGlyphCells(QImage& skin, int x0, int firstCell, std::string_view text,
                    const std::map<char, PixelPattern>& own = {});

// 12 x 12 check box pictures: 0 unchecked, 1 checked, 2 disabled. The pixel
// (5, 8) of the picture tells them apart: white, black, grey.
void DrawCheckBox(QImage& image, int x, int y, int state);
// A 17 x 9 spin button, up or down, in state 0 normal, 1 pressed, 2 disabled.
void DrawSpinButton(QImage& image, int x, int y, bool up, int state);
// A raised (or pressed) push button with a centred text.
void DrawPushButton(QImage& image, const QRect& r, const QString& text, bool pressed);
// A white field with a thin frame.
void DrawField(QImage& image, const QRect& r);
// Text in the skin font, left-aligned at its box (or centred).
void DrawText(QImage& image, const QRect& box, const QString& text, int pixels,
              const QColor& ink = pal::black, bool centred = false, bool bold = false);
// The legend (582 + 6k, 489) and grid (582 + 6j, 495) pixels.
void DrawColourPixels(QImage& skin);

// The four cursors as 32 x 32 PNG images: 130 normal, 131 drag, 132 over a
// graph (erase), 133 over a button.
QByteArray CursorPng(int id);

// The free-slot counter's picture, 159 x 18: "グラフを残す　あと" and the
// box of the number at x + 129.
void KeepLabel(QImage& skin, int x, int y, bool enabled);
// A framed group of controls with its caption at the top left.
void Group(QImage& skin, const QRect& r, const QString& title);

// A 48-pixel label picture (white, the text bold at 20 pixels high).
void Label(QImage& skin, int x, int y, const QString& text, int height,
           const QColor& ink = pal::black);

// What one program's skin shows that the others do not.
struct SkinDesign {
    QString title;              // at the top right
    std::vector<QString> forms; // the captions of the form pictures and the list rows
    QString aLabel;             // beside the first constant field
    QString stepLabel;          // beside the x-step field
    bool pointsTicked = false;  // the screen's "points" box ticked, "line" not (else the reverse)
    QPoint resetPictures{580, 730};
    std::string alphabet; // the glyph cells
    // the captions of the form, constants, display and zoom groups
    std::array<QString, 4> captions{QStringLiteral("式の形"), QStringLiteral("定数"),
                                    QStringLiteral("表示"), QStringLiteral("倍率")};
};

// The 640 x 800 skin: the screen picture, and below it the pictures the
// screen copies, at the places the framework copies them from.
QImage DrawGraphSkin(const SkinDesign& design);

// The program's icon on a 32 x 32 canvas (platform/icon_files.h): the white
// plane with its grid, the axes crossing at `origin` and each curve, y of x
// in grid steps (4 pixels, y up), in the graph colours from slot 0 on.
void DrawGraphIcon(QPainter& p, QPointF origin,
                   const std::vector<std::function<double(double)>>& curves);

// Writes <folder>/rlefile/101 (the skin as RLE8) and the cursors
// <folder>/cursor/<id> (130 to 133, each the picture CursorPng draws for
// the id the map gives, else for itself); false on a write failure.
bool WriteGraphResources(const QString& folder, const QImage& skin,
                         const std::map<int, int>& cursorPictures = {});

} // namespace simulations::graphs::art
