// Draws the artwork the two equation programs share and writes it as their
// resources: the editor's skin (RLEFILE 107, 580 by 577), the glyph sheet
// (RLEFILE 108) and the slot dialog's page arrows (BITMAP 137 and 138).
// Run at build time:
//   equations-art <folder>   writes <folder>/rlefile/<id> and <folder>/bitmap/<id>
//   equations-art --theme-icon <folder> <name>   the icon of valto-tarnis1 or
//                valto-tarnis2 (platform/icon_files.h)

#include "simulations/equations/shared/view/exp_editor.h"

#include "simulations/common/art/art_canvas.h"
#include "simulations/common/rle_bitmap.h"

#include "platform/fonts.h"
#include "platform/icon_files.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>
#include <string_view>
#include <vector>

namespace simulations::equations::art {
namespace {

using common::art::ToRle8Bmp;
using common::art::WriteBytes;

namespace pal {
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor silver(192, 192, 192);
const QColor face(214, 222, 236);
const QColor faceLight(246, 248, 252);
const QColor faceShade(112, 124, 148);
const QColor pressed(168, 184, 212);
const QColor disabledFace(220, 220, 220);
const QColor disabledText(150, 150, 150);
const QColor text(20, 30, 70);
const QColor back(96, 128, 176);
const QColor lit(255, 200, 40);
const QColor unlit(90, 90, 90);
} // namespace pal

std::vector<QRgb> palette() {
    const QColor named[] = {pal::white,        pal::black,     pal::silver,  pal::face,
                            pal::faceLight,    pal::faceShade, pal::pressed, pal::disabledFace,
                            pal::disabledText, pal::text,      pal::back,    pal::lit,
                            pal::unlit};
    std::vector<QRgb> p;
    for (const QColor& c : named)
        p.push_back(c.rgb());
    for (int i = 0; p.size() < 256; ++i)
        p.push_back(qRgb(i * 255 / 242, i * 255 / 242, i * 255 / 242));
    return p;
}

QFont font(int pixels) {
    QFont f = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), pixels);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

constexpr const char* kLabels[kEditorButtons] = {
    "クリア", "▲", "▼", "◀", "▶", "(", ")", "分数", "指数", "BS", "DEL", "＋", "－", "＝",
    ".",      "x", "0", "1", "2", "3", "4", "5",    "6",    "7",  "8",   "9",  "OK", "キャンセル"};

enum class Look { Normal, Pressed, Disabled };

void DrawButton(QPainter& p, const QRect& r, const char* label, Look look) {
    const QColor fill = look == Look::Pressed    ? pal::pressed
                        : look == Look::Disabled ? pal::disabledFace
                                                 : pal::face;
    p.fillRect(r, fill);
    p.setPen(look == Look::Pressed ? pal::faceShade : pal::faceLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(look == Look::Pressed ? pal::faceLight : pal::faceShade);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(look == Look::Disabled ? pal::disabledText : pal::text);
    p.setFont(font(14));
    common::art::DrawFittedText(
        p, r.translated(look == Look::Pressed ? 1 : 0, look == Look::Pressed ? 1 : 0),
        Qt::AlignCenter, QString::fromUtf8(label));
}

void DrawIndicator(QPainter& p, const QRect& r, const char* label, bool lit) {
    p.fillRect(r, lit ? pal::lit : pal::unlit);
    p.setPen(lit ? pal::black : pal::silver);
    p.setFont(font(11));
    common::art::DrawFittedText(p, r, Qt::AlignCenter, QString::fromUtf8(label));
}

// Rows 0 to 279 the editor with every button in its normal look; below, each
// face at its skin place, pressed 99 rows lower, disabled 198 rows lower; the
// mode indicators lit at x 540 and unlit 60 rows lower.
QImage Skin() {
    QImage image(CExpEditor::kWidth, 577, QImage::Format_RGB32);
    image.fill(pal::back);
    QPainter p(&image);
    p.fillRect(kTextArea.Covered(), pal::white);
    p.fillRect(kHelpLine.Covered(), pal::silver);
    static constexpr const char* kModes[3] = {"分子", "分母", "指数"};
    for (int i = 0; i < 3; ++i) {
        DrawIndicator(p, kModeIndicators[i].Covered(), kModes[i], false);
        const QPoint lit = kLitIndicators[i];
        const QSize size = kModeIndicators[i].Covered().size();
        DrawIndicator(p, QRect(lit, size), kModes[i], true);
        DrawIndicator(p, QRect(lit + QPoint(0, 60), size), kModes[i], false);
    }
    for (int i = 0; i < kEditorButtons; ++i) {
        const EditorButton& b = EditorButtons()[static_cast<std::size_t>(i)];
        const QRect screen = b.screen.Covered();
        DrawButton(p, screen, kLabels[i], Look::Normal);
        const QRect strip(b.skin, screen.size());
        DrawButton(p, strip, kLabels[i], Look::Normal);
        DrawButton(p, strip.translated(0, kPressedRows), kLabels[i], Look::Pressed);
        DrawButton(p, strip.translated(0, kDisabledRows), kLabels[i], Look::Disabled);
    }
    return image;
}

// The characters in the order of their cells: a normal cell is 12 by 16 at
// x 12 times the cell in the top rows; a small digit 6 by 9 at x 6 times the
// digit below them.
QImage GlyphSheet() {
    static constexpr char kCells[] = "0123456789.+-=X()* ";
    const int cells = static_cast<int>(sizeof kCells) - 1;
    QImage image(common::kGlyphWidth * cells, common::kGlyphHeight + common::kSmallGlyphHeight,
                 QImage::Format_RGB32);
    image.fill(pal::white);
    QPainter p(&image);
    p.setPen(pal::black);
    for (int i = 0; i < cells; ++i) {
        const QRect cell(i * common::kGlyphWidth, 0, common::kGlyphWidth, common::kGlyphHeight);
        const char c = kCells[i];
        if (c == '*') {
            p.drawLine(cell.x() + 3, 5, cell.x() + 8, 10);
            p.drawLine(cell.x() + 8, 5, cell.x() + 3, 10);
        } else if (c == 'X') {
            p.drawLine(cell.x() + 2, 3, cell.x() + 9, 13);
            p.drawLine(cell.x() + 9, 3, cell.x() + 2, 13);
        } else if (c != ' ') {
            p.setFont(font(15));
            p.drawText(cell, Qt::AlignCenter, QString(QChar(c)));
        }
    }
    p.setFont(font(9));
    for (int d = 0; d < 10; ++d)
        p.drawText(QRect(d * common::kSmallGlyphWidth, common::kGlyphHeight,
                         common::kSmallGlyphWidth, common::kSmallGlyphHeight),
                   Qt::AlignCenter, QString::number(d));
    return image;
}

// A page arrow, pointing up for the previous page.
QImage PageArrow(bool up) {
    QImage image(13, 12, QImage::Format_RGB32);
    image.fill(pal::face);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::black);
    p.drawPolygon(up ? QPolygon({QPoint(6, 2), QPoint(11, 9), QPoint(1, 9)})
                     : QPolygon({QPoint(1, 2), QPoint(11, 2), QPoint(6, 9)}));
    return image;
}

// The programs' icon on a 32 x 32 canvas: a balance, an unknown on one pan
// and its value on the other; the word-problem program's (`problems`) stands
// on a sheet of the problem's lines.
void Icon(QPainter& p, bool problems) {
    if (problems) {
        p.setPen(QPen(pal::faceShade, 1));
        p.setBrush(pal::white);
        p.drawRect(QRectF(3.5, 1.5, 25, 29));
        p.setPen(QPen(pal::silver, 1.5));
        for (const double y : {6.0, 10.0, 14.0})
            p.drawLine(QPointF(7, y), QPointF(25, y));
    }
    const double top = problems ? 17 : 8;
    const double scale = problems ? 0.6 : 1.0;
    p.save();
    p.translate(16, top);
    p.scale(scale, scale);
    p.setPen(QPen(pal::text, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(0, 20));   // the post
    p.drawLine(QPointF(-8, 21), QPointF(8, 21)); // its foot
    p.drawLine(QPointF(-13, 2), QPointF(13, 2)); // the beam
    p.setPen(QPen(pal::text, 1));
    for (const double x : {-10.0, 10.0}) {
        p.drawLine(QPointF(x, 2), QPointF(x - 5, 11));
        p.drawLine(QPointF(x, 2), QPointF(x + 5, 11));
    }
    p.setBrush(pal::back);
    for (const double x : {-10.0, 10.0})
        p.drawChord(QRectF(x - 6, 7, 12, 8), 180 * 16, 180 * 16);
    // the unknown and its value, as the editor's keypad writes them
    QFont f = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(pal::text);
    p.setBrush(pal::lit);
    p.drawRect(QRectF(-14, 2.5, 8, 8));
    p.drawText(QRectF(-14, 2.5, 8, 8), Qt::AlignCenter, QStringLiteral("x"));
    p.setBrush(pal::white);
    p.drawRect(QRectF(6, 2.5, 8, 8));
    p.drawText(QRectF(6, 2.5, 8, 8), Qt::AlignCenter, QStringLiteral("3"));
    p.restore();
}

} // namespace
} // namespace simulations::equations::art

int main(int argc, char** argv) {
    // valto-tarnis2's is the word-problem program's
    const bool problems =
        argc == 4 && std::string_view(argv[3]).find("tarnis2") != std::string_view::npos;
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, [problems](QPainter& p) {
            simulations::equations::art::Icon(p, problems);
        }))
        return *written;
    using namespace simulations::equations;
    using simulations::common::art::ToRle8Bmp;
    using simulations::common::art::WriteBytes;
    if (argc != 2) {
        std::fprintf(stderr, "usage: equations-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    platform::installFontSubstitutions();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out + "/rlefile");
    QDir().mkpath(out + "/bitmap");
    const std::vector<QRgb> colours = art::palette();
    bool ok = WriteBytes(out + "/rlefile/107", ToRle8Bmp(art::Skin(), colours));
    ok &= WriteBytes(out + "/rlefile/108", ToRle8Bmp(art::GlyphSheet(), colours));
    ok &= WriteBytes(out + "/bitmap/137", ToRle8Bmp(art::PageArrow(true), colours));
    ok &= WriteBytes(out + "/bitmap/138", ToRle8Bmp(art::PageArrow(false), colours));
    return ok ? 0 : 1;
}
