// Times the cube-cutting program's work: the section of the turned cube by a
// random plane through three edge points (goal under 50 us), and a full
// redraw of the picture: panel, cube with its section and points, help line
// (goal under 8 ms); and the revolution of a full profile of 100 points into
// its 60 by 100 mesh with the leaned projection.
//
//   bench_cube_cut [cuts]

#include "bench/thread_cpu.h"
#include "simulations/geometry/merovan/model/cube_section.h"
#include "simulations/geometry/merovan/view/cube_picture.h"
#include "simulations/geometry/rotvak/model/revolved_solid.h"

#include "simulations/common/raster.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int cuts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    using namespace simulations::merovan;

    CubeModel model;
    model.ResetCube();
    std::mt19937 random(1);
    std::uniform_int_distribution<int> edge(0, 11);
    std::uniform_real_distribution<double> t(0.0, 1.0);
    std::vector<std::array<EdgePoint, 3>> planes(1024);
    for (auto& picks : planes) {
        for (auto& p : picks) {
            p = PointOnEdge(model.corners, edge(random), t(random));
        }
    }
    int vertices = 0;
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = bench::ThreadCpuMs();
    for (int i = 0; i < cuts; ++i) {
        vertices += ComputeSection(model.corners, planes[i % planes.size()]).count;
    }
    const double c1 = bench::ThreadCpuMs();
    const auto w1 = std::chrono::steady_clock::now();

    // Redraws with a hexagon and three points on the turning cube.
    QImage skin = simulations::common::MakeSurface(640, 521);
    skin.fill(Qt::lightGray);
    QImage back = simulations::common::MakeSurface(640, 480);
    model.picked = {PointOnEdge(model.corners, 0, 0.5), PointOnEdge(model.corners, 9, 0.5),
                    PointOnEdge(model.corners, 11, 0.5)};
    model.pickedCount = 3;
    model.ComputeSection();
    std::vector<double> redraw;
    for (int i = 0; i < 500; ++i) {
        model.RotateHorizontal(1);
        const double r0 = bench::ThreadCpuMs();
        ComposePanel(back, skin, kLeftArrow, model.pickedCount);
        DrawCube(back, skin, model);
        DrawHelpText(back, "立方体を左右に回転します。");
        redraw.push_back(bench::ThreadCpuMs() - r0);
    }
    std::sort(redraw.begin(), redraw.end());

    const double wallUs = std::chrono::duration<double, std::micro>(w1 - w0).count();
    std::printf("cube cut, %d random planes through three edge points (%d section vertices, %d in "
                "the drawn one)\n",
                cuts, vertices, model.section.count);
    std::printf("  cut        %8.3f us CPU, %8.3f us wall per cut   (goal 50 us)\n",
                (c1 - c0) * 1e3 / cuts, wallUs / cuts);
    std::printf("  redraw     median %6.3f ms   worst %6.3f ms CPU   (goal 8 ms)\n",
                redraw[redraw.size() / 2], redraw.back());

    // A full profile revolved and leaned, as one tilt press rebuilds it.
    simulations::rotvak::RevolvedSolid solid;
    for (int i = 0; i < simulations::rotvak::kMaxProfilePoints; ++i) {
        solid.AddProfilePoint(240 + i, 130 + (i * 7) % 190, i % 10 != 0);
    }
    std::vector<double> revolve;
    for (int i = 0; i < 500; ++i) {
        const double r0 = bench::ThreadCpuMs();
        solid.TiltSolid(i % 2 == 0 ? 1 : -1);
        revolve.push_back(bench::ThreadCpuMs() - r0);
    }
    std::sort(revolve.begin(), revolve.end());
    std::printf("  revolve    median %6.3f ms   worst %6.3f ms CPU   (60 x %d mesh, revolved and "
                "projected)\n",
                revolve[revolve.size() / 2], revolve.back(), solid.count);
    return 0;
}
