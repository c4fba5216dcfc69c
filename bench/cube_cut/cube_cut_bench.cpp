// Times the cube-cutting program's work, each figure beside the floor of
// the same work measured in the same run:
//   cut      the section of the turned cube by a random plane through three
//            edge points (goal under 50 us); floor: that plane and the
//            sides of the eight corners, which every cut computes;
//   redraw   as a turn or a move over the buttons redraws: panel, cube
//            with its section and points, help line, each redraw with the
//            next help text (goal: every redraw, the first one included,
//            under 8 ms); floor: the copy of the skin's face into the back
//            buffer, which every redraw makes;
//   revolve  a full profile of 100 points revolved into its 60 by 100 mesh
//            and leaned, as one tilt press rebuilds it (goal under 8 ms, a
//            frame with its redraw); floor: every mesh vertex turned and
//            leaned by a product with fixed sines and cosines.
// The start is the program's: the Japanese set-up, the first picture, then
// the help texts prepared once that picture is shown.
//
//   bench_cube_cut [cuts] [load threads]

#include "bench/cpu_load.h"
#include "bench/figures.h"
#include "bench/thread_cpu.h"
#include "platform/japanese_ui.h"
#include "simulations/geometry/merovan/model/cube_section.h"
#include "simulations/geometry/merovan/view/cube_picture.h"
#include "simulations/geometry/merovan/view/merovan_strings.h"
#include "simulations/geometry/rotvak/model/revolved_solid.h"

#include "simulations/common/raster.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace simulations::merovan;

// The plane through the three points and the side of each corner.
double PlaneSides(const CubeCorners& corners, const std::array<EdgePoint, 3>& p) {
    const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, uz = p[1].z - p[0].z;
    const double vx = p[2].x - p[0].x, vy = p[2].y - p[0].y, vz = p[2].z - p[0].z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double d = nx * p[0].x + ny * p[0].y + nz * p[0].z;
    double sides = 0;
    for (const CubeVertex& c : corners) {
        sides += nx * c.x + ny * c.y + nz * c.z > d ? 1 : 0;
    }
    return sides;
}

void PrintRow(const char* name, const bench::Spread& figure, double floor, const char* unit,
              const char* goal) {
    std::printf("  %-8s median %8.3f %s  worst %8.3f %s   floor %8.3f %s   ratio %7.1f (median "
                "%.1f)   goal %s\n",
                name, figure.median, unit, figure.worst, unit, floor, unit, figure.worst / floor,
                figure.median / floor, goal);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int cuts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const bench::CpuLoad load(argc > 2 ? std::max(0, std::atoi(argv[2])) : 0);

    // The program's start: its first picture, then the help texts.
    platform::setUpJapaneseUi();
    CubeModel model;
    model.ResetCube();
    QImage skin = simulations::common::MakeSurface(640, 521);
    skin.fill(Qt::lightGray);
    QImage back = simulations::common::MakeSurface(640, 480);
    ComposePanel(back, skin, kNoButton, 0);
    DrawCube(back, skin, model);
    const double p0 = bench::ThreadCpuMs();
    PrepareHelpText();
    const double prepared = bench::ThreadCpuMs() - p0;

    // Cuts in batches, so that the worst batch shows.
    std::mt19937 random(1);
    std::uniform_int_distribution<int> edge(0, 11);
    std::uniform_real_distribution<double> t(0.0, 1.0);
    std::vector<std::array<EdgePoint, 3>> planes(1024);
    for (auto& picks : planes) {
        for (auto& p : picks) {
            p = PointOnEdge(model.corners, edge(random), t(random));
        }
    }
    constexpr int kBatch = 1000;
    int vertices = 0;
    double sides = 0;
    std::vector<double> cut, cutFloor;
    for (int done = 0; done < cuts; done += kBatch) {
        const double c0 = bench::ThreadCpuMs();
        for (int i = done; i < done + kBatch; ++i) {
            vertices += ComputeSection(model.corners, planes[i % planes.size()]).count;
        }
        const double c1 = bench::ThreadCpuMs();
        for (int i = done; i < done + kBatch; ++i) {
            sides += PlaneSides(model.corners, planes[i % planes.size()]);
        }
        const double c2 = bench::ThreadCpuMs();
        cut.push_back((c1 - c0) * 1e3 / kBatch);
        cutFloor.push_back((c2 - c1) * 1e3 / kBatch);
    }

    // Redraws with a hexagon and three points on the turning cube.
    model.picked = {PointOnEdge(model.corners, 0, 0.5), PointOnEdge(model.corners, 9, 0.5),
                    PointOnEdge(model.corners, 11, 0.5)};
    model.pickedCount = 3;
    model.ComputeSection();
    std::vector<double> redraw, redrawFloor;
    for (int i = 0; i < 500; ++i) {
        model.RotateHorizontal(1);
        const double r0 = bench::ThreadCpuMs();
        ComposePanel(back, skin, kLeftArrow, model.pickedCount);
        DrawCube(back, skin, model);
        DrawHelpText(back, MerovanString(IDS_HELP_TURN_SIDEWAYS + i % 9));
        const double r1 = bench::ThreadCpuMs();
        simulations::common::BitBlt(back, 0, 0, 640, 480, skin, 0, 0);
        redraw.push_back(r1 - r0);
        redrawFloor.push_back(bench::ThreadCpuMs() - r1);
    }

    // A full profile revolved and leaned, as one tilt press rebuilds it.
    simulations::rotvak::RevolvedSolid solid;
    for (int i = 0; i < simulations::rotvak::kMaxProfilePoints; ++i) {
        solid.AddProfilePoint(240 + i, 130 + (i * 7) % 190, i % 10 != 0);
    }
    std::array<double, simulations::rotvak::kRevolutionSteps> cosines{}, sines{};
    for (int j = 0; j < simulations::rotvak::kRevolutionSteps; ++j) {
        cosines[j] = std::cos(j * 0.1);
        sines[j] = std::sin(j * 0.1);
    }
    std::vector<double> revolve, revolveFloor;
    double leaned = 0;
    for (int i = 0; i < 500; ++i) {
        const double r0 = bench::ThreadCpuMs();
        solid.TiltSolid(i % 2 == 0 ? 1 : -1);
        const double r1 = bench::ThreadCpuMs();
        const double lc = std::cos(i * 0.1), ls = std::sin(i * 0.1);
        for (int j = 0; j < simulations::rotvak::kRevolutionSteps; ++j) {
            for (int k = 0; k < solid.count; ++k) {
                const auto& p = solid.profile[static_cast<std::size_t>(k)];
                const double x = cosines[j] * p.x, z = sines[j] * p.x;
                leaned += x + p.y * lc + z * ls;
            }
        }
        revolve.push_back(r1 - r0);
        revolveFloor.push_back(bench::ThreadCpuMs() - r1);
    }

    std::printf("cube cut, %d random planes through three edge points (%d section vertices, %d "
                "in the drawn one; %.0f corner sides, %.0f), CPU, %d spinning threads beside\n",
                cuts, vertices, model.section.count, sides, leaned, load.threads());
    std::printf("  at start, after the first picture: help texts prepared in %.3f ms (once, in no "
                "event)\n",
                prepared);
    PrintRow("cut", bench::SpreadOf(cut), bench::SpreadOf(cutFloor).median, "us", "50 us");
    PrintRow("redraw", bench::SpreadOf(redraw), bench::SpreadOf(redrawFloor).median, "ms", "8 ms");
    PrintRow("revolve", bench::SpreadOf(revolve), bench::SpreadOf(revolveFloor).median, "ms",
             "8 ms");
    std::printf("  (cut per cut over batches of %d; revolve a 60 x %d mesh)\n", kBatch,
                solid.count);
    return 0;
}
