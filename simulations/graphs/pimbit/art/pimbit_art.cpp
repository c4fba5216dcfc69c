// Draws the primary-school graph program's skin and its cursors. Run at
// build time:   pimbit-art <folder>   writes <folder>/rlefile/101,
// <folder>/cursor/<id>
//
// The screen picture (640 x 480) and below it the pictures the screen
// copies: the form list and its rows, spin buttons, the scale thumb, the
// form arrow, the quit and reset buttons, the glyph rows, the free-slot
// counter and the x-step label.
// pimbit-art --theme-icon <folder> <name>   writes the program's icon
// (platform/icon_files.h)

#include "simulations/graphs/pimbit/pimbit_program.h"

#include "simulations/graphs/framework/art/graph_art.h"

#include "platform/icon_files.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

#include <cstdio>

namespace simulations::pimbit::art {
namespace {

using namespace graphs::art;

const PixelPattern kTimes = {".....", "#...#", ".#.#.", "..#..", ".#.#.",
                             "#...#", ".....", ".....", "....."};
const PixelPattern kDivide = {".....", "..#..", ".....", "#####", ".....",
                              "..#..", ".....", ".....", "....."};

// The captions of the form list, as the program names them.
QString FormCaption(int form) {
    return QString::fromStdString(PimbitProgram().formNames.at(static_cast<std::size_t>(form)));
}

// A row of the form list, 154 x 16.
void FormRow(QImage& skin, int x, int y, const QString& caption, bool highlighted) {
    QPainter p(&skin);
    p.fillRect(x, y, 154, 16, highlighted ? pal::navy : pal::white);
    p.end();
    DrawText(skin, QRect(x + 4, y, 150, 16), caption, 12, highlighted ? pal::white : pal::black);
}

// The x-step label inside its field, 48 x 18: black, or grey while points
// are off.
void StepLabel(QImage& skin, int x, int y, bool on) {
    Label(skin, x, y, QStringLiteral("ｘのはば"), 18, on ? pal::black : pal::darkGrey);
}

// A scale selector's track without its thumb: five stops at 493 + 28k.
void ScaleTrack(QImage& skin, int y) {
    QPainter p(&skin);
    p.fillRect(489, y, 122, 17, pal::faceLight);
    p.setPen(pal::faceShade);
    p.drawLine(493, y + 8, 605, y + 8);
    for (int k = 0; k < 5; ++k)
        p.drawLine(493 + 28 * k, y + 4, 493 + 28 * k, y + 12);
}

QImage Skin() {
    QImage skin(640, 800, QImage::Format_RGB32);
    skin.fill(pal::face);
    QPainter p(&skin);

    // ---- the screen picture ----
    p.setPen(pal::faceShade);
    p.setBrush(pal::white);
    p.drawRect(12, 42, 402, 395); // the plane with its labels
    p.drawRect(99, 9, 228, 19);   // the formula line
    p.drawRect(10, 453, 405, 16); // the help line
    p.end();
    DrawPixelChar(skin, 38, 419, '0', pal::black);
    DrawPixelChar(skin, 403, 403, 'x', pal::black);
    DrawPixelChar(skin, 45, 46, 'y', pal::black);
    DrawText(skin, QRect(424, 6, 212, 30), QStringLiteral("小学校グラフシミュレーション"), 15,
             pal::title, true, true);

    Group(skin, QRect(433, 45, 188, 60), QStringLiteral("■式の種類"));
    DrawField(skin, QRect(439, 78, 177, 22));
    FormRow(skin, 442, 81, FormCaption(0), false);
    DrawPushButton(skin, QRect(597, 80, 17, 18), QStringLiteral("▼"), false);

    Group(skin, QRect(433, 109, 188, 56), QStringLiteral("■きまった数"));
    DrawText(skin, QRect(443, 140, 98, 20), QStringLiteral("きまった数"), 13);
    DrawField(skin, QRect(544, 139, 53, 22));

    Group(skin, QRect(433, 169, 188, 99), QStringLiteral("■グラフの表示"));
    DrawText(skin, QRect(458, 200, 20, 20), QStringLiteral("線"), 12);
    DrawText(skin, QRect(458, 222, 20, 20), QStringLiteral("点"), 12);
    DrawField(skin, QRect(494, 221, 103, 22));
    StepLabel(skin, 494, 223, true);
    // The screen's check boxes give the pictures of the three states.
    DrawCheckBox(skin, 442, 204, 0); // "line"
    DrawCheckBox(skin, 442, 226, 1); // "points"
    DrawCheckBox(skin, 442, 248, 2); // "keep" disabled
    KeepLabel(skin, 459, 245, false);

    Group(skin, QRect(433, 272, 188, 88), QStringLiteral("■１目盛りの大きさ"));
    const char* values[5] = {"1", "5", "10", "50", "100"};
    for (int k = 0; k < 5; ++k)
        DrawText(skin, QRect(480 + 28 * k, 295, 28, 16), QString::fromLatin1(values[k]), 11,
                 pal::black, true);
    DrawText(skin, QRect(443, 314, 40, 20), QStringLiteral("x軸"), 12);
    DrawText(skin, QRect(443, 335, 40, 20), QStringLiteral("y軸"), 12);
    ScaleTrack(skin, 316);
    ScaleTrack(skin, 337);

    Group(skin, QRect(433, 364, 188, 67), QStringLiteral("■倍率"));
    DrawField(skin, QRect(479, 400, 53, 22));
    p.begin(&skin);
    p.fillRect(562, 372, 51, 51, pal::grey);
    p.setPen(pal::faceShade);
    p.setBrush(Qt::NoBrush);
    p.drawRect(561, 371, 52, 52);
    p.end();

    for (const auto& [x, y] : {std::pair{597, 141}, {597, 223}, {532, 402}}) {
        DrawSpinButton(skin, x, y, true, 0);
        DrawSpinButton(skin, x, y + 9, false, 0);
    }
    DrawPushButton(skin, QRect(454, 449, 60, 24), QStringLiteral("もどす"), false);
    DrawPushButton(skin, QRect(545, 449, 60, 24), QStringLiteral("おわり"), false);

    // ---- the pictures below ----
    p.begin(&skin);
    p.fillRect(0, 480, 640, 320, pal::face);
    p.setPen(pal::black);
    p.setBrush(pal::white);
    p.drawRect(404, 500, 157, 36); // the open form list
    p.end();
    for (int f = 0; f < 2; ++f) {
        FormRow(skin, 406, 502 + 17 * f, FormCaption(f), false);
        FormRow(skin, 406, 538 + 17 * f, FormCaption(f), true);
    }
    for (int s = 0; s < 3; ++s) {
        DrawSpinButton(skin, 587, 500 + 10 * s, true, s);
        DrawSpinButton(skin, 605, 500 + 10 * s, false, s);
    }
    // the scale thumb, 9 x 17
    p.begin(&skin);
    p.setPen(pal::black);
    p.setBrush(pal::navy);
    p.drawPolygon(QPolygon({QPoint(577, 500), QPoint(585, 500), QPoint(585, 512), QPoint(581, 516),
                            QPoint(577, 512)}));
    p.end();
    DrawPushButton(skin, QRect(623, 500, 17, 18), QStringLiteral("▼"), false);
    DrawPushButton(skin, QRect(623, 519, 17, 18), QStringLiteral("▼"), true);
    DrawPushButton(skin, QRect(580, 538, 60, 24), QStringLiteral("おわり"), false);
    DrawPushButton(skin, QRect(580, 563, 60, 24), QStringLiteral("おわり"), true);
    DrawGlyphRowsAt(skin, 404, 612, "0123456789()-+KW/=.xyS", {{'K', kTimes}, {'W', kDivide}});
    KeepLabel(skin, 481, 692, true);
    KeepLabel(skin, 481, 711, false);
    StepLabel(skin, 543, 730, true);
    StepLabel(skin, 592, 730, false);
    DrawPushButton(skin, QRect(580, 749, 60, 24), QStringLiteral("もどす"), false);
    DrawPushButton(skin, QRect(580, 774, 60, 24), QStringLiteral("もどす"), true);
    DrawColourPixels(skin);
    return skin;
}

} // namespace
} // namespace simulations::pimbit::art

int main(int argc, char** argv) {
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, [](QPainter& p) {
            simulations::graphs::art::DrawGraphIcon(
                p, {6, 26}, {[](double x) { return x; }, [](double x) { return 3 / x; }});
        }))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: pimbit-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    // 130 normal, 131 the eraser over a graph, 132 the hand over a button
    return simulations::graphs::art::WriteGraphResources(QString::fromLocal8Bit(argv[1]),
                                                         simulations::pimbit::art::Skin(),
                                                         {{131, 132}, {132, 133}, {133, 130}})
               ? 0
               : 1;
}
