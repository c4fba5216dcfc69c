// Draws the middle-school graph program's skin and its cursors. Run at build
// time:   zorlan-art <folder>   writes <folder>/rlefile/101, <folder>/cursor/<id>
// zorlan-art --theme-icon <folder> <name>   writes the program's icon
// (platform/icon_files.h)

#include "simulations/graphs/zorlan/zorlan_program.h"

#include "simulations/graphs/framework/art/graph_art.h"

#include "platform/icon_files.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace simulations::zorlan::art {
namespace {

using namespace graphs::art;

QImage Skin() {
    SkinDesign design;
    design.title = QStringLiteral("中学校グラフシミュレーション");
    for (const std::string& form : ZorlanProgram().formNames)
        design.forms.push_back(QString::fromStdString(form));
    design.aLabel = QStringLiteral("aの値");
    design.stepLabel = QStringLiteral("xの幅");
    design.pointsTicked = true;
    design.resetPictures = QPoint(580, 600);
    design.alphabet = "0123456789()-+/=.BabcinopqstxyRSC";
    QImage skin = DrawGraphSkin(design);
    // fixed labels beside b and c (overdrawn by the pictures below)
    Label(skin, 494, 171, QStringLiteral("bの値"), 18);
    Label(skin, 494, 197, QStringLiteral("cの値"), 18);
    // the labels in use (black, x 543) and unused (grey, x 592)
    const char* labels[] = {"xの幅", "bの値", "cの値"};
    for (int k = 0; k < 3; ++k) {
        Label(skin, 543, 730 + 19 * k, QString::fromUtf8(labels[k]), 18);
        Label(skin, 592, 730 + 19 * k, QString::fromUtf8(labels[k]), 18, pal::darkGrey);
    }
    return skin;
}

} // namespace
} // namespace simulations::zorlan::art

int main(int argc, char** argv) {
    if (const auto written = platform::drawnThemeIconCommand(argc, argv, [](QPainter& p) {
            simulations::graphs::art::DrawGraphIcon(
                p, {16, 16},
                {[](double x) { return 0.5 * x + 1; }, [](double x) { return -4 / x; }});
        }))
        return *written;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorlan-art <folder> | --theme-icon <folder> <name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    return simulations::graphs::art::WriteGraphResources(QString::fromLocal8Bit(argv[1]),
                                                         simulations::zorlan::art::Skin())
               ? 0
               : 1;
}
