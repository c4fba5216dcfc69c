// Draws the quadratic-graph program's skin (640 x 800: the screen picture
// above, the pictures the screen copies below) and its cursors. Run at build
// time:   quenby-art <folder>   writes <folder>/rlefile/101, <folder>/cursor/<id>

#include "simulations/graphs/framework/art/graph_art.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace simulations::quenby::art {
namespace {

using namespace graphs::art;

// A form's picture, 121 x 16: the formula in the skin font.
void FormPicture(QImage& skin, int x, int y, int form, bool highlighted, int height) {
    QPainter p(&skin);
    p.fillRect(x, y, 121, height, highlighted ? pal::navy : pal::white);
    p.setFont(SkinFont(13));
    p.setPen(highlighted ? pal::white : pal::black);
    const QString text =
        form == 0 ? QStringLiteral("y = ax² + bx + c") : QStringLiteral("y = a(x − p)² + q");
    p.drawText(QRect(x + 4, y, 117, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void Label(QImage& skin, int x, int y, const QString& text) {
    QPainter p(&skin);
    p.fillRect(x, y, 48, 20, pal::white);
    p.end();
    DrawText(skin, QRect(x + 4, y, 44, 20), text, 14, pal::black, false, true);
}

void KeepLabel(QImage& skin, int x, int y, bool enabled) {
    QPainter p(&skin);
    p.fillRect(x, y, 159, 18, pal::face);
    p.end();
    DrawText(skin, QRect(x + 2, y, 124, 18), QStringLiteral("グラフを残す　あと"), 12,
             enabled ? pal::black : pal::darkGrey);
    p.begin(&skin);
    p.fillRect(x + 129, y + 3, 9, 13, enabled ? pal::white : pal::grey);
    p.end();
    DrawText(skin, QRect(x + 140, y, 19, 18), QStringLiteral("個"), 12,
             enabled ? pal::black : pal::darkGrey);
}

void Group(QImage& skin, const QRect& r, const QString& title) {
    QPainter p(&skin);
    p.fillRect(r, pal::faceLight);
    p.setPen(pal::faceShade);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.end();
    if (!title.isEmpty())
        DrawText(skin, QRect(r.left() + 6, r.top() + 2, r.width() - 8, 16), title, 12, pal::title,
                 false, true);
}

QImage Skin() {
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
    p.setBrush(Qt::NoBrush);
    p.drawRect(99, 14, 228, 15);
    p.fillRect(11, 454, 404, 15, pal::white); // help line
    p.drawRect(10, 453, 405, 16);
    p.end();
    DrawText(skin, QRect(432, 10, 200, 24), QStringLiteral("２次関数のグラフ"), 16, pal::title,
             true, true);

    Group(skin, QRect(433, 45, 188, 63), QStringLiteral("式の形"));
    DrawField(skin, QRect(472, 78, 144, 22));
    Group(skin, QRect(433, 113, 188, 109), QStringLiteral("定数"));
    for (const QRect& r :
         {QRect(496, 143, 101, 22), QRect(496, 169, 101, 22), QRect(496, 195, 101, 22),
          QRect(496, 277, 101, 22), QRect(439, 359, 53, 22)})
        DrawField(skin, r);
    Label(skin, 494, 144, QStringLiteral("a ="));
    Group(skin, QRect(433, 228, 188, 95), QStringLiteral("表示"));
    DrawText(skin, QRect(458, 257, 30, 18), QStringLiteral("線"), 12);
    DrawText(skin, QRect(458, 279, 30, 18), QStringLiteral("点"), 12);
    DrawField(skin, QRect(496, 277, 101, 22));
    DrawText(skin, QRect(499, 279, 46, 18), QStringLiteral("ｘ幅"), 12);
    DrawCheckBox(skin, 442, 260, 1); // "line" checked
    DrawCheckBox(skin, 442, 282, 0); // "points" unchecked
    DrawCheckBox(skin, 442, 304, 2); // "keep" disabled
    KeepLabel(skin, 459, 301, false);
    Group(skin, QRect(433, 329, 188, 108), QString());
    DrawText(skin, QRect(439, 336, 70, 18), QStringLiteral("倍率"), 12, pal::title, false, true);
    DrawField(skin, QRect(439, 359, 53, 22));
    p.begin(&skin);
    p.fillRect(518, 332, 101, 101, pal::grey);
    p.end();
    for (const auto& [x, y] :
         {std::pair{597, 145}, {597, 171}, {597, 197}, {597, 279}, {492, 361}}) {
        DrawSpinButton(skin, x, y, true, 0);
        DrawSpinButton(skin, x, y + 9, false, 0);
    }
    FormPicture(skin, 475, 81, 0, false, 16);
    DrawPushButton(skin, QRect(597, 80, 17, 18), QStringLiteral("▼"), false);
    DrawPushButton(skin, QRect(454, 450, 60, 24), QStringLiteral("もどす"), false);
    DrawPushButton(skin, QRect(545, 450, 60, 24), QStringLiteral("おわり"), false);

    // ---- the pictures below ----
    p.begin(&skin);
    p.fillRect(0, 480, 640, 320, pal::face);
    p.setPen(pal::black);
    p.setBrush(pal::white);
    p.drawRect(403, 480, 124, 36); // the open form list
    p.end();
    for (int f = 0; f < 2; ++f) {
        FormPicture(skin, 405, 482 + 17 * f, f, false, 16);
        FormPicture(skin, 405, 518 + 17 * f, f, true, 17);
    }
    Label(skin, 531, 538, QStringLiteral("b ="));
    Label(skin, 531, 559, QStringLiteral("c ="));
    Label(skin, 531, 580, QStringLiteral("p ="));
    Label(skin, 531, 601, QStringLiteral("q ="));
    for (int s = 0; s < 3; ++s) {
        DrawSpinButton(skin, 587, 500 + 10 * s, true, s);
        DrawSpinButton(skin, 605, 500 + 10 * s, false, s);
    }
    DrawPushButton(skin, QRect(623, 500, 17, 18), QStringLiteral("▼"), false);
    DrawPushButton(skin, QRect(623, 519, 17, 18), QStringLiteral("▼"), true);
    DrawPushButton(skin, QRect(580, 538, 60, 24), QStringLiteral("おわり"), false);
    DrawPushButton(skin, QRect(580, 563, 60, 24), QStringLiteral("おわり"), true);
    DrawPushButton(skin, QRect(580, 730, 60, 24), QStringLiteral("もどす"), false);
    DrawPushButton(skin, QRect(580, 755, 60, 24), QStringLiteral("もどす"), true);
    KeepLabel(skin, 481, 692, true);
    KeepLabel(skin, 481, 711, false);
    DrawGlyphRows(skin, "0123456789()-+/=.BabcinopqstxyRSC");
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

} // namespace
} // namespace simulations::quenby::art

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quenby-art <folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    return simulations::graphs::art::WriteGraphResources(QString::fromLocal8Bit(argv[1]),
                                                         simulations::quenby::art::Skin())
               ? 0
               : 1;
}
