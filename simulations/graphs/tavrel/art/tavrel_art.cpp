// Draws the trigonometric graph program's skin and its cursors. Run at build
// time:   tavrel-art <folder>   writes <folder>/rlefile/101, <folder>/cursor/<id>
// tavrel-art --theme-icon <folder> <name>   writes the program's icon
// (platform/icon_files.h)

#include "simulations/graphs/tavrel/tavrel_program.h"

#include "simulations/graphs/framework/art/graph_art.h"

#include "platform/icon_files.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace simulations::tavrel::art {
namespace {

using namespace graphs::art;

const PixelPattern kDegree = {".##..", "#..#.", "#..#.", ".##..", ".....",
                              ".....", ".....", ".....", "....."};
const PixelPattern kTheta = {".###.", "#...#", "#...#", "#####", "#...#",
                             "#...#", ".###.", ".....", "....."};

// A 7 x 12 degree sign on its paper.
void DegreeSign(QImage& skin, int x, int y, const QColor& ink, const QColor& paper) {
    QPainter(&skin).fillRect(x, y, 7, 12, paper);
    DrawPixelPattern(skin, x + 1, y + 2, kDegree, ink);
}

QImage Skin() {
    SkinDesign design;
    design.title = QStringLiteral("三角関数グラフシミュレーション");
    for (const std::string& form : TavrelProgram().formNames)
        design.forms.push_back(QString::fromStdString(form));
    design.aLabel = QStringLiteral("aの値");
    design.stepLabel = QStringLiteral("θの幅");
    design.alphabet = "0123456789()-+/=.BabcinopqstxyRSC!";
    design.captions = {QStringLiteral("■式の種類"), QStringLiteral("■定数の値"),
                       QStringLiteral("■表示"), QStringLiteral("■倍率")};
    QImage skin = DrawGraphSkin(design);
    Label(skin, 494, 170, QStringLiteral("kの値"), 20);
    Label(skin, 494, 196, QStringLiteral("αの値"), 20);
    // the degree signs inside the phase and the θ-step fields
    DegreeSign(skin, 587, 199, pal::black, pal::white);
    DegreeSign(skin, 587, 281, pal::black, pal::white);
    // "R" is the degree sign and "C" θ in this skin; sin, cos and tan from x 481
    DrawGlyphCells(skin, 209, 30, "R", {{'R', kDegree}});
    DrawGlyphCells(skin, 209, 32, "C", {{'C', kTheta}});
    DrawGlyphCells(skin, 481, 0, "sincostan");
    // the axis name θ is copied from (464, 729), a row above glyph row 0
    QPainter(&skin).fillRect(464, 729, 9, 1, pal::white);
    // the step field's degree sign, black and grey
    DegreeSign(skin, 449, 730, pal::black, pal::white);
    DegreeSign(skin, 449, 756, pal::darkGrey, pal::grey);
    return skin;
}

} // namespace
} // namespace simulations::tavrel::art

int main(int argc, char** argv) {
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, [](QPainter& p) {
            simulations::graphs::art::DrawGraphIcon(
                p, {4, 16},
                {[](double x) { return 2.5 * std::sin(x / 1.2); },
                 [](double x) { return 2.5 * std::cos(x / 1.2); }});
        }))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrel-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    return simulations::graphs::art::WriteGraphResources(QString::fromLocal8Bit(argv[1]),
                                                         simulations::tavrel::art::Skin())
               ? 0
               : 1;
}
