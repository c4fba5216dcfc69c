// Redrawing the graph plane: the grid and ten curves at zoom 10, as a drag
// redraws them on every mouse move, and the current curve alone over the
// cached plane, as a constant change does. Prints milliseconds per redraw
// beside the floor of a redraw measured in the same run, a plain fill of the
// same area; the plane should follow a drag at 60 Hz and more (goal: each
// redraw under 4 ms).
//   bench_graph_draw [rounds]

#include "bench/drawing_baseline.h"
#include "simulations/graphs/quenby/quenby_program.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace simulations;

class NoWindow : public graphs::GraphHost {
public:
    void Update(const QRect&) override {}
    void SetCursorShape(int) override {}
    QPoint CursorPos() const override { return {-1, -1}; }
    bool IsActive() const override { return false; }
    void ClipCursor(const graphs::LayoutRect*) override {}
    void PlacePanel(QPoint, QSize) override {}
    void ShowPanel() override {}
    void HidePanel() override {}
    bool PanelVisible() const override { return false; }
    void RepaintPanel() override {}
    void PostClose() override {}
};

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    NoWindow host;
    graphs::GraphScreen screen(host, quenby::QuenbyProgram());
    if (!screen.InitSurfaces()) {
        std::fprintf(stderr, "the skin cannot be loaded\n");
        return 1;
    }
    screen.Start("no-such.ini");
    graphs::GraphSlots& g = screen.graph;
    for (int k = 0; k < graphs::kSlotCount; ++k) {
        g.form[k] = k % 2;
        g.values[0][k].value = (k % 2 ? -0.2 : 0.2) * (k + 1);
        g.values[1][k].value = k - 5;
        g.values[2][k].value = 2 - k;
        g.values[3][k].value = 1;
        g.values[4][k].value = 10;
        g.show[k] = k % 3 == 0 ? graphs::kShowBoth : graphs::kShowLine;
    }
    g.current = 9;
    screen.origin = QPoint(300, 200);

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        screen.origin.rx() += i % 2 ? 1 : -1; // a drag step
        screen.planeCached = false;
        screen.DrawPlane();
        screen.DrawGraphs();
    }
    const double whole = Milliseconds(std::chrono::steady_clock::now() - start) / rounds;

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        g.values[2][9].value = i % 2; // a constant of the current graph
        screen.DrawPlane();
        screen.DrawGraphs();
    }
    const double current = Milliseconds(std::chrono::steady_clock::now() - start) / rounds;

    const QSize area = screen.backBuffer().size();
    const double fill = bench::PlainFillMs(area);
    std::printf("floor: plain fill of %d x %d %.3f ms\n", area.width(), area.height(), fill);
    std::printf("plane, grid and ten curves at zoom 10: %.3f ms per redraw, ratio %.1f (goal < 4 "
                "ms)\n",
                whole, whole / fill);
    std::printf("current curve over the cached plane:   %.3f ms per redraw, ratio %.1f (goal < 4 "
                "ms)\n",
                current, current / fill);
    return 0;
}
