// Freehand drawing on a 1280 x 1024 picture frame: a 200-point pencil
// stroke, from each mouse event to the updated picture (and to the frame
// drawn again from it), the snapshot its release leaves, and a flood fill
// of the whole frame. Prints milliseconds, each beside the floor of the same
// work measured in the same run: the same segments drawn by QPainter on a
// plain image, a plain fill of the frame, a copy of its pixels, a plain fill
// for the flood fill. Goals: under 4 ms per point and for the release (one
// 60 Hz frame is 16.7 ms), under 100 ms per fill.
//
//   bench_freehand [rounds]

#include "bench/drawing_baseline.h"
#include "folvane/document/drawing/object_drawing.h"
#include "folvane/document/drawing/render_context.h"
#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/picture_frame.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace folvane {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A wavy stroke across the frame, in edit-window coordinates (the page
// lies 20 pixels in): 200 points about 6 pixels apart.
std::vector<IntPoint> strokePoints() {
    std::vector<IntPoint> points;
    for (int i = 0; i < 200; ++i) {
        const double x = 60 + i * 5.8;
        const double y = 532 + 380 * std::sin(i / 18.0);
        points.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
    return points;
}

struct Figures {
    double meanPoint = 0;
    double worstPoint = 0;
    double meanPainted = 0;
    double worstPainted = 0;
    double release = 0;
};

// One stroke with pen width pen; with a canvas, the frame is drawn onto it
// after every point as the edit window would.
Figures stroke(PRIM_DRAW& frame, DrawUndoState& undo, int pen, QImage* canvas) {
    frame.penWidth = pen;
    frame.penColour = 0x00204080;
    const std::vector<IntPoint> points = strokePoints();
    const int32_t id = PRIM_DRAW::Identity(0);
    Figures f;
    double total = 0;
    double totalPainted = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const IntPoint previous = points[i == 0 ? 0 : i - 1];
        const int32_t phase = i == 0 ? DRAW_PHASE_PRESS : DRAW_PHASE_MOVE;
        const auto start = Clock::now();
        ApplyFreehandTool(frame, undo, DRAW_TOOL_PENCIL, points[i], id, 1.0f, previous, points[0],
                          phase);
        const double ms = msSince(start);
        total += ms;
        f.worstPoint = std::max(f.worstPoint, ms);
        if (canvas) {
            QPainter painter(canvas);
            RenderTarget target{&painter, 0};
            DrawObject(frame, target, DrawParams{1.0f, false, false, false});
            painter.end();
            const double painted = msSince(start);
            totalPainted += painted;
            f.worstPainted = std::max(f.worstPainted, painted);
        }
    }
    const IntPoint last = points.back();
    const auto start = Clock::now();
    ApplyFreehandTool(frame, undo, DRAW_TOOL_PENCIL, last, id, 1.0f, last, points[0],
                      DRAW_PHASE_RELEASE);
    f.release = msSince(start);
    f.meanPoint = total / static_cast<double>(points.size());
    f.meanPainted = totalPainted / static_cast<double>(points.size());
    return f;
}

// The floor of a point: the segment drawn with the pen on a plain image.
double segmentFloor(int pen) {
    QImage plain(1280, 1024, QImage::Format_RGB32);
    plain.fill(Qt::white);
    const std::vector<IntPoint> points = strokePoints();
    const auto start = Clock::now();
    for (std::size_t i = 1; i < points.size(); ++i) {
        QPainter painter(&plain);
        painter.setPen(QPen(QColor(0x80, 0x40, 0x20), std::max(1, pen)));
        painter.drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
    return msSince(start) / static_cast<double>(points.size() - 1);
}

double copyFloor() {
    QImage plain(1280, 1024, QImage::Format_RGB32);
    plain.fill(Qt::white);
    double best = 1e9;
    for (int r = 0; r < 10; ++r) {
        const auto start = Clock::now();
        const QImage copy = plain.copy();
        best = std::min(best, msSince(start));
        if (copy.isNull()) {
            return 0;
        }
    }
    return best;
}

int run(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    CanvasBitmapPool pool;
    PRIM_DRAW frame;
    frame.TakeBitmap(&pool);
    frame.Init({640, 512, 1280, 1024}, 1280, 1024); // page (0, 0) to (1280, 1024)
    DrawUndoState undo;
    undo.TakeBitmaps(pool);
    undo.Reset();
    undo.SetTargetFrame(&frame.picture, PRIM_DRAW::Identity(0));
    QImage canvas(1300, 1044, QImage::Format_RGB32);
    canvas.fill(Qt::white);

    std::printf("1280 x 1024 picture frame, a 200-point pencil stroke, best of %d rounds\n",
                rounds);
    const double frameFloor = bench::PlainFillMs(QSize(1280, 1024));
    const double snapshotFloor = copyFloor();
    for (const int pen : {0, 3}) {
        Figures best;
        best.meanPainted = 1e9;
        for (int r = 0; r < rounds; ++r) {
            const Figures f = stroke(frame, undo, pen, &canvas);
            if (f.meanPainted < best.meanPainted) {
                best = f;
            }
        }
        const double lineFloor = segmentFloor(pen);
        std::printf(
            "pen %d   event to picture  %7.3f ms per point (worst %.3f)   floor (QPainter's "
            "segment) %.3f ms, ratio %.1f\n",
            pen, best.meanPoint, best.worstPoint, lineFloor, best.meanPoint / lineFloor);
        std::printf("        and frame drawn   %7.3f ms per point (worst %.3f)   floor (plain fill "
                    "of the frame) %.3f ms, ratio %.1f\n",
                    best.meanPainted, best.worstPainted, frameFloor, best.meanPainted / frameFloor);
        std::printf("        release, snapshot %7.3f ms                 floor (copy of the "
                    "pixels) %.3f ms, ratio %.1f\n",
                    best.release, snapshotFloor, best.release / snapshotFloor);
    }

    double bestFill = 1e9;
    double worstFill = 0;
    for (int r = 0; r < rounds; ++r) {
        frame.picture.FillWhite(1280, 1024);
        frame.penColour = r % 2 ? 0x000000FF : 0x0000FF00;
        const auto start = Clock::now();
        ApplyFreehandTool(frame, undo, DRAW_TOOL_FILL, {660, 532}, PRIM_DRAW::Identity(0), 1.0f,
                          {660, 532}, {660, 532}, DRAW_PHASE_PRESS);
        const double ms = msSince(start);
        bestFill = std::min(bestFill, ms);
        worstFill = std::max(worstFill, ms);
    }
    std::printf("flood fill of the whole frame %.2f ms (worst %.2f)\n", bestFill, worstFill);
    const double plain = bench::PlainFillMs(QSize(1280, 1024));
    std::printf("  floor: plain fill of 1280 x 1024 %.3f ms; ratio %.1f\n", plain,
                bestFill / plain);
    std::printf("goals: under 4 ms per point and release, under 100 ms per fill\n");
    return 0;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    return folvane::run(argc, argv);
}
