// Times the ticks of the food chain as the program runs them: the model's
// step at the largest start populations the settings allow (8 carnivores,
// 20 herbivores, 80 plants, fast animals, quick spreading) and the redraw
// that follows it (the field, the banners, the graph and its label, the
// bars), from the first tick of a run on. The start is the program's: the
// Japanese set-up, the first picture, then the text prepared once that
// picture is shown. The baseline of the same run is the floor of a tick's
// drawing, a plain fill of the areas a tick repaints. Goal: every tick, the
// first one included, under 8 ms of CPU.
//
//   bench_food_chain [ticks] [load threads]

#include "bench/cpu_load.h"
#include "bench/drawing_baseline.h"
#include "bench/figures.h"
#include "bench/thread_cpu.h"
#include "platform/japanese_ui.h"
#include "simulations/science/brevik/view/food_chain_picture.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace simulations::brevik;

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;
    const bench::CpuLoad load(argc > 2 ? std::max(0, std::atoi(argv[2])) : 0);

    // The program's start.
    platform::setUpJapaneseUi();
    CLibraryRandom random;
    std::time_t now = 1000;
    CFoodChainModel model(random, [&] { return now; });
    CFoodChainPicture picture;
    picture.DrawStatic();
    // The text, a piece a turn of the event loop.
    double prepared = 0;
    double preparedPiece = 0;
    for (bool more = true; more;) {
        const double p0 = bench::ThreadCpuMs();
        more = picture.PrepareText();
        const double took = bench::ThreadCpuMs() - p0;
        prepared += took;
        preparedPiece = std::max(preparedPiece, took);
    }

    std::vector<double> step, draw, both, firsts;
    int runs = 0;
    while (static_cast<int>(step.size()) < ticks) {
        model.m_nCarnivores = 8;
        model.m_nHerbivores = 20;
        model.m_nPlants = 80;
        model.m_nPlantSpreadTicks = 4;
        model.m_dCarnivoreSpeed = model.m_dHerbivoreSpeed = 100 * 0.08326923076923076;
        model.InitPopulations();
        picture.DrawField(model);
        picture.DrawHistoryGraph(model, 0);
        picture.DrawBars(model);
        model.ClockStarted();
        ++runs;
        for (int t = 0; static_cast<int>(step.size()) < ticks; ++t) {
            if (t % 4 == 3) {
                ++now;
            }
            const double c0 = bench::ThreadCpuMs();
            const StepReport report = model.Step(-1);
            const double c1 = bench::ThreadCpuMs();
            picture.DrawStep(model, report);
            const double c2 = bench::ThreadCpuMs();
            step.push_back(c1 - c0);
            draw.push_back(c2 - c1);
            both.push_back(c2 - c0);
            if (t == 0) {
                firsts.push_back(c2 - c0);
            }
            if (!report.continues) {
                break;
            }
        }
    }
    const bench::Spread s = bench::SpreadOf(step), d = bench::SpreadOf(draw),
                        b = bench::SpreadOf(both);
    const double floor =
        bench::PlainFillMs(QSize(kViewWidth, kViewHeight), picture.image().format(),
                           {kFieldArea, kGraphArea, kBarsArea});
    std::printf("food chain, %d ticks in %d runs at 8/20/80, CPU per tick, %d spinning threads "
                "beside\n",
                ticks, runs, load.threads());
    std::printf("  at start, after the first picture: text prepared in %.3f ms, at most %.3f ms "
                "a piece (once, in no tick)\n",
                prepared, preparedPiece);
    std::printf("  model step     median %6.3f ms   worst %6.3f ms\n", s.median, s.worst);
    std::printf("  redraw         median %6.3f ms   worst %6.3f ms\n", d.median, d.worst);
    std::printf("  first of a run               worst %6.3f ms\n", bench::SpreadOf(firsts).worst);
    std::printf("  tick           median %6.3f ms   worst %6.3f ms   (goal: worst under 8 ms)\n",
                b.median, b.worst);
    std::printf("  baseline: plain fill of the repainted areas %.3f ms\n", floor);
    std::printf("  ratio to baseline: worst tick %.1f, median tick %.1f\n", b.worst / floor,
                b.median / floor);
    return 0;
}
