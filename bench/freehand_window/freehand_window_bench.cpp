// Freehand drawing in the binder's own window: the child view with its
// page edit window on a 1280 x 1024 page holding a 1280 x 1024 picture
// frame as the pencil's target. Each of 200 mouse moves goes to the window
// as an event and the event loop then paints what it invalidated; the time from the event to
// the painted window is the figure. The baseline of the same run is the
// floor of the same work: the document's tool applied to the picture for
// the same points and the pixels around each new segment filled in an
// image as large as the window, the least a window that shows the stroke
// does; the ratio shows what the window adds. Goal: under 4 ms per point.
//
//   bench_freehand_window [rounds]

#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/editing/draw_undo.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/editor/page_edit_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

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

// A wavy stroke across the page in window coordinates (the page lies 20
// pixels in): 200 points about 6 pixels apart.
std::vector<QPoint> strokePoints() {
    std::vector<QPoint> points;
    for (int i = 0; i < 200; ++i) {
        points.emplace_back(static_cast<int>(60 + i * 5.8),
                            static_cast<int>(532 + 380 * std::sin(i / 18.0)));
    }
    return points;
}

void send(QWidget& window, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window.mapToGlobal(at), button, buttons, {});
    QApplication::sendEvent(&window, &event);
}

struct Figures {
    double mean = 0;
    double worst = 0;
};

// Counts the paints a window receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window: every move is an event, then the window paints.
Figures windowStroke(CPageEditWindow& window) {
    const std::vector<QPoint> points = strokePoints();
    Figures f;
    send(window, QEvent::MouseButtonPress, points[0]);
    window.repaint();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto start = Clock::now();
        send(window, QEvent::MouseMove, points[i]);
        // The event loop paints what the move invalidated.
        QApplication::processEvents();
        const double ms = msSince(start);
        f.mean += ms;
        f.worst = std::max(f.worst, ms);
    }
    send(window, QEvent::MouseButtonRelease, points.back());
    f.mean /= static_cast<double>(points.size() - 1);
    return f;
}

// The floor: the document's tool on the picture, and a plain fill of the
// pixels around the new segment.
Figures documentStroke(DrawUndoState& undo, PRIM_DRAW& frame, int32_t id, QImage& canvas) {
    const std::vector<QPoint> points = strokePoints();
    Figures f;
    const auto at = [](QPoint p) { return IntPoint{p.x(), p.y()}; };
    ApplyFreehandTool(frame, undo, DRAW_TOOL_PENCIL, at(points[0]), id, 1.0f, at(points[0]),
                      at(points[0]), DRAW_PHASE_PRESS);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto start = Clock::now();
        ApplyFreehandTool(frame, undo, DRAW_TOOL_PENCIL, at(points[i]), id, 1.0f, at(points[i - 1]),
                          at(points[0]), DRAW_PHASE_MOVE);
        const QPoint margin(2, 2);
        QPainter(&canvas).fillRect(QRect(points[i - 1] - margin, points[i - 1] + margin)
                                       .united(QRect(points[i] - margin, points[i] + margin)),
                                   QColor(i % 2 == 0 ? 0xfffff0 : 0xf0ffff));
        const double ms = msSince(start);
        f.mean += ms;
        f.worst = std::max(f.worst, ms);
    }
    ApplyFreehandTool(frame, undo, DRAW_TOOL_PENCIL, at(points.back()), id, 1.0f, at(points.back()),
                      at(points[0]), DRAW_PHASE_RELEASE);
    f.mean /= static_cast<double>(points.size() - 1);
    return f;
}

int run(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir work;
    CanvasBitmapPool pool;
    PageThumbnailCache thumbnails;
    DocumentContext context;
    CPageDocument document(pool, thumbnails, context);
    const std::string folder = work.path().toStdString();
    if (document.InitPageStore(folder, folder)) {
        std::fprintf(stderr, "no page store\n");
        return 1;
    }
    document.SetPageSize(1280, 1024);
    CPageData& page = document.page();
    ObjectRef added;
    page.AddPictureFrame({640, 512, 1280, 1024}, added, true);
    PRIM_DRAW& frame = page.Slot<PRIM_DRAW>(added.slot);

    ApplicationState app;
    QWidget top;
    top.resize(1600, 1300);
    auto* view = new CChildView(&top, document, app);
    view->setGeometry(top.rect());
    view->CreateToolBars();
    view->CreatePageWindows();
    view->LayoutChildren(view->width(), view->height(), false);
    view->RefreshAll();
    top.show();
    QApplication::processEvents();
    CPageEditWindow& window = *view->PageEdit();
    // The pencil on the frame, as the picture bar's pen makes it.
    frame.editMode = 1;
    context.drawTool = DRAW_TOOL_PENCIL;
    context.lineColor = 0x00204080;
    window.UpdateDrawTarget();
    window.repaint();
    if (window.DrawTarget().kind != PRIM_KIND::Draw) {
        std::fprintf(stderr, "the picture frame is no drawing target\n");
        return 1;
    }

    // The floor's own undo state, on bitmaps of its own as the window's are.
    CanvasBitmapPool floorPool;
    DrawUndoState floorUndo;
    floorUndo.TakeBitmaps(floorPool);
    floorUndo.Reset();

    PaintCounter counter;
    window.installEventFilter(&counter);
    QImage canvas(1300, 1044, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    Figures bestWindow{1e9, 0};
    Figures bestDocument{1e9, 0};
    for (int r = 0; r < rounds; ++r) {
        counter.paints = 0;
        const Figures w = windowStroke(window);
        if (counter.paints < static_cast<int>(strokePoints().size()) - 1) {
            std::fprintf(stderr, "only %d paints for %zu points\n", counter.paints,
                         strokePoints().size() - 1);
            return 1;
        }
        if (w.mean < bestWindow.mean) {
            bestWindow = w;
        }
        const Figures d = documentStroke(floorUndo, frame, window.DrawTargetId(), canvas);
        if (d.mean < bestDocument.mean) {
            bestDocument = d;
        }
    }
    // The stroke reached the screen's picture of the window.
    const QImage shown = window.grab().toImage();
    const QPoint probe = strokePoints()[100];
    const bool painted = shown.pixel(probe) != qRgb(255, 255, 255);

    std::printf("1280 x 1024 page and picture frame, a 200-point pencil stroke, best of %d "
                "rounds (%s)\n",
                rounds, qPrintable(QGuiApplication::platformName()));
    std::printf("window:   event to painted window %7.3f ms per point (worst %.3f)%s\n",
                bestWindow.mean, bestWindow.worst, painted ? "" : "  [stroke not shown!]");
    std::printf("floor:    tool and segment's box   %7.3f ms per point (worst %.3f)\n",
                bestDocument.mean, bestDocument.worst);
    std::printf("ratio window / floor %.2f; goal: window under 4 ms per point\n",
                bestWindow.mean / bestDocument.mean);
    return painted ? 0 : 1;
}

} // namespace
} // namespace folvane

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    return folvane::run(argc, argv);
}
