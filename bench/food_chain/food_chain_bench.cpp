// Times a tick of the food chain: the model's step at the largest start
// populations the settings allow (8 carnivores, 20 herbivores, 80 plants,
// fast animals, quick spreading) and the redraw of the field, the graph and
// the bars that follows it. Goal: both together under 8 ms.
//
//   bench_food_chain [ticks]

#include "bench/drawing_baseline.h"
#include "bench/thread_cpu.h"
#include "simulations/science/brevik/view/food_chain_picture.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1200;

    using namespace simulations::brevik;
    CLibraryRandom random;
    std::time_t now = 1000;
    CFoodChainModel model(random, [&] { return now; });
    CFoodChainPicture picture;
    picture.DrawStatic();

    std::vector<double> step, draw;
    int runs = 0;
    while (static_cast<int>(step.size()) < ticks) {
        model.m_nCarnivores = 8;
        model.m_nHerbivores = 20;
        model.m_nPlants = 80;
        model.m_nPlantSpreadTicks = 4;
        model.m_dCarnivoreSpeed = model.m_dHerbivoreSpeed = 100 * 0.08326923076923076;
        model.InitPopulations();
        model.ClockStarted();
        ++runs;
        for (int t = 0; static_cast<int>(step.size()) < ticks; ++t) {
            if (t % 4 == 3) {
                ++now;
            }
            const double c0 = bench::ThreadCpuMs();
            const StepReport report = model.Step(-1);
            const double c1 = bench::ThreadCpuMs();
            picture.DrawField(model);
            picture.DrawHistoryGraph(model, report.elapsed);
            picture.DrawBars(model);
            const double c2 = bench::ThreadCpuMs();
            step.push_back(c1 - c0);
            draw.push_back(c2 - c1);
            if (!report.continues) {
                break;
            }
        }
    }
    const auto stats = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::pair{v[v.size() / 2], v.back()};
    };
    std::vector<double> both(step.size());
    for (std::size_t i = 0; i < step.size(); ++i) {
        both[i] = step[i] + draw[i];
    }
    const auto [stepMedian, stepMax] = stats(step);
    const auto [drawMedian, drawMax] = stats(draw);
    const auto [bothMedian, bothMax] = stats(both);
    std::printf("food chain, %d ticks in %d runs at 8/20/80, CPU per tick\n", ticks, runs);
    std::printf("  model step     median %6.3f ms   worst %6.3f ms\n", stepMedian, stepMax);
    std::printf("  redraw         median %6.3f ms   worst %6.3f ms\n", drawMedian, drawMax);
    std::printf("  together       median %6.3f ms   worst %6.3f ms   (goal 8 ms)\n", bothMedian,
                bothMax);
    const double fill = bench::PlainFillMs(QSize(640, 480));
    std::printf("  baseline: plain fill of 640 x 480 %.3f ms; a tick %.1f x baseline\n", fill,
                bothMedian / fill);
    return 0;
}
