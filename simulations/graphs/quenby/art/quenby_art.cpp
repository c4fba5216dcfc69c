// Draws the quadratic-graph program's skin (640 x 800: the screen picture
// above, the pictures the screen copies below) and its cursors. Run at build
// time:   quenby-art <folder>   writes <folder>/rlefile/101, <folder>/cursor/<id>
// quenby-art --theme-icon <folder> <name>   writes the program's icon
// (platform/icon_files.h)

#include "simulations/graphs/quenby/quenby_program.h"

#include "simulations/graphs/framework/art/graph_art.h"

#include "platform/icon_files.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace simulations::quenby::art {
namespace {

using namespace graphs::art;

QImage Skin() {
    SkinDesign design;
    design.title = QStringLiteral("２次関数のグラフ");
    for (const std::string& form : QuenbyProgram().formNames)
        design.forms.push_back(QString::fromStdString(form));
    design.aLabel = QStringLiteral("a =");
    design.stepLabel = QStringLiteral("ｘ幅");
    design.alphabet = "0123456789()-+/=.BabcinopqstxyRSC";
    QImage skin = DrawGraphSkin(design);
    // the labels of b and c, or p and q, for the two forms
    const char* labels[] = {"b =", "c =", "p =", "q ="};
    for (int k = 0; k < 4; ++k)
        Label(skin, 531, 538 + 21 * k, QString::fromUtf8(labels[k]), 20);
    return skin;
}

} // namespace
} // namespace simulations::quenby::art

int main(int argc, char** argv) {
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, [](QPainter& p) {
            simulations::graphs::art::DrawGraphIcon(
                p, {16, 24},
                {[](double x) { return 0.4 * x * x; },
                 [](double x) { return -0.3 * (x - 1) * (x - 1) + 4; }});
        }))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: quenby-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    return simulations::graphs::art::WriteGraphResources(QString::fromLocal8Bit(argv[1]),
                                                         simulations::quenby::art::Skin())
               ? 0
               : 1;
}
