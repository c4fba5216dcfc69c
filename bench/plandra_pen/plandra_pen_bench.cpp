// The desk tool on a full-HD screen (Qt's offscreen platform): a pen stroke
// of 200 points drawn through the presentation frame, each point timed from
// its mouse event until the frame's backing store holds the new picture;
// then the JPEG export of the screen. The stroke starts a moment after the
// presentation's screen has first painted, as a teacher's would; its press,
// the first of the presentation above all, saves the screen for the undo.
// Each figure is printed beside the floor of the same work measured in the
// same run, with their ratio:
//   pen point       a bare window as large as the frame, whose mouse moves
//                   ask for the same areas the frame painted and fill them:
//                   the event loop, the paint and the backing store alone
//                   (goal: every point under 4 ms, as the binder's pencil);
//   canvas to DIB   a copy of the canvas's bytes;
//   DIB to JPEG     Qt's own JPEG writer of the same picture at the same
//                   quality; the whole export's goal: at most 1.5 x its
//                   floor (medians).
//
//   bench_plandra_pen [rounds]
//
// Prints milliseconds per point (mean, median, worst) and per export.

#include "plandra/app/main_frame.h"
#include "plandra/app/plandra_app.h"
#include "plandra/paint/dib_image.h"
#include "plandra/paint/jpeg_export.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace plandra {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Times {
    double mean = 0;
    double median = 0;
    double worst = 0;
};

Times Of(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times)
        sum += t;
    return {sum / static_cast<double>(times.size()), times[times.size() / 2], times.back()};
}

void Report(const char* what, const std::vector<double>& times, const std::vector<double>& floor,
            const char* goal) {
    const Times t = Of(times);
    const Times f = Of(floor);
    std::printf("%-32s mean %7.3f ms  median %7.3f ms  worst %7.3f ms  (%zu)\n", what, t.mean,
                t.median, t.worst, times.size());
    std::printf("%-32s mean %7.3f ms  median %7.3f ms  worst %7.3f ms;  ratio of medians %.2f  "
                "(goal %s)\n",
                "  floor", f.mean, f.median, f.worst, t.median / f.median, goal);
}

// Counts a window's paint events and keeps the area each painted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        return false;
    }
};

// The floor of a point: a window that asks for the given areas, one a mouse
// move, and fills what it is asked to paint.
class BareCanvas : public QWidget {
public:
    explicit BareCanvas(std::vector<QRect> areas) : areas(std::move(areas)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent*) override { update(areas[next++ % areas.size()]); }
    void mousePressEvent(QMouseEvent*) override { update(areas[next++ % areas.size()]); }
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).fillRect(event->rect(), QColor(next % 2 == 0 ? 0xfffff0 : 0xf0ffff));
    }

private:
    std::vector<QRect> areas;
    std::size_t next = 0;
};

void Send(QWidget* frame, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, frame->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(frame, &event);
}

// A 200-point stroke across the screen: a wave of one and a half periods,
// on whatever screen the platform gives (full HD unless told otherwise).
std::vector<QPointF> Stroke(QSize screen) {
    const double width = screen.width();
    const double height = screen.height();
    std::vector<QPointF> points;
    for (int i = 0; i < 200; ++i) {
        const double t = i / 199.0;
        points.emplace_back(width * (0.05 + 0.9 * t),
                            height * (0.5 + 0.28 * std::sin(t * 3 * M_PI)));
    }
    return points;
}

int Run(int rounds) {
    CPlandraApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "bench_plandra_pen: the program did not start\n");
        return 1;
    }
    CMainFrame* frame = app.Frame();
    {
        // The teacher's pen comes down a moment after the screen shows.
        PaintCounter shown;
        frame->installEventFilter(&shown);
        frame->StartPresentation();
        while (shown.paints == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        frame->removeEventFilter(&shown);
        const auto painted = Clock::now();
        while (MsSince(painted) < 200)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Each point from its event until the window painted it.
    const auto strokeOn = [rounds](QWidget* window, PaintCounter& counter,
                                   const std::vector<QPointF>& stroke,
                                   std::vector<double>& perPoint) {
        for (int round = 0; round < rounds; ++round) {
            for (std::size_t i = 0; i < stroke.size(); ++i) {
                const int painted = counter.paints;
                const auto start = Clock::now();
                Send(window, i == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove, stroke[i],
                     Qt::LeftButton);
                // The update request paints the dirty box and flushes it.
                while (counter.paints == painted) {
                    QApplication::processEvents(QEventLoop::AllEvents);
                    if (MsSince(start) > 5000) {
                        std::fprintf(stderr, "bench_plandra_pen: point %zu was never painted\n", i);
                        return false;
                    }
                }
                perPoint.push_back(MsSince(start));
            }
            Send(window, QEvent::MouseButtonRelease, stroke.back(), Qt::NoButton);
            QApplication::processEvents();
        }
        return true;
    };
    PaintCounter counter;
    frame->installEventFilter(&counter);
    std::vector<double> perPoint;
    const std::vector<QPointF> stroke = Stroke(frame->size());
    if (!strokeOn(frame, counter, stroke, perPoint))
        return 1;
    frame->removeEventFilter(&counter);

    BareCanvas bare(counter.areas);
    bare.setGeometry(frame->geometry());
    frame->hide();
    bare.show();
    QApplication::processEvents();
    PaintCounter bareCounter;
    bare.installEventFilter(&bareCounter);
    std::vector<double> floor;
    if (!strokeOn(&bare, bareCounter, stroke, floor))
        return 1;
    bare.hide();
    frame->show();
    QApplication::processEvents();

    Report("pen point, event to screen", perPoint, floor, "every point under 4 ms");
    std::vector<double> first, firstFloor;
    for (std::size_t i = 0; i < perPoint.size(); i += stroke.size()) {
        first.push_back(perPoint[i]);
        firstFloor.push_back(floor[i]);
    }
    Report("  of which the press (undo copy)", first, firstFloor, "every point under 4 ms");
    std::printf("%-32s %7.3f ms  floor %7.3f ms  (goal under 4 ms)\n",
                "  the presentation's first press", first.front(), firstFloor.front());

    const QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath("screen.jpg").toStdString();
    CBitmapDC& canvas = *app.Engine()->GetCanvasBitmap(frame);
    const std::string floorPath = QDir(folder.path()).filePath("floor.jpg").toStdString();
    const auto exportScreen = [&](const char* what) {
        std::vector<double> toDib, save, total, copyFloor, saveFloor, totalFloor;
        for (int round = 0; round < std::max(3, rounds); ++round) {
            const auto start = Clock::now();
            CDibImage image;
            canvas.ToDib(image);
            toDib.push_back(MsSince(start));
            const auto saving = Clock::now();
            if (!SaveDibAsJpeg(path, &image, 75))
                return false;
            save.push_back(MsSince(saving));
            total.push_back(MsSince(start));

            const QImage& pixels = canvas.Image();
            const auto copying = Clock::now();
            std::vector<uchar> bytes(pixels.constBits(), pixels.constBits() + pixels.sizeInBytes());
            copyFloor.push_back(MsSince(copying));
            const auto writing = Clock::now();
            if (!pixels.save(QString::fromStdString(floorPath), "JPG", 75))
                return false;
            saveFloor.push_back(MsSince(writing));
            totalFloor.push_back(MsSince(copying));
        }
        std::ifstream written(path, std::ios::binary | std::ios::ate);
        std::printf("%s, %dx%d, %lld bytes:\n", what, canvas.GetWidth(), canvas.GetHeight(),
                    static_cast<long long>(written.tellg()));
        Report("  canvas to DIB", toDib, copyFloor, "the export's");
        Report("  DIB to JPEG file", save, saveFloor, "the export's");
        Report("  screen as JPEG", total, totalFloor, "at most 1.5 x the floor");
        return true;
    };
    if (!exportScreen("export of the drawn screen"))
        return 1;
    // A busy screen (fine detail everywhere) is the slow case for the coder.
    std::uint32_t seed = 7;
    for (int y = 0; y < canvas.GetHeight(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(canvas.Image().scanLine(y));
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = qRgb((x * 7 + (seed >> 28)) & 0xFF, (y * 5) & 0xFF, (seed >> 24) & 0xFF);
        }
    }
    if (!exportScreen("export of a busy screen"))
        return 1;
    return 0;
}

} // namespace
} // namespace plandra

int main(int argc, char** argv) {
    // A full-HD screen on the offscreen platform, and a lock folder of our
    // own so that a running copy of the program does not stop the bench.
    const QTemporaryDir scratch;
    const QString config = QDir(scratch.path()).filePath("screen.json");
    std::ofstream(config.toStdString())
        << R"({"screens":[{"name":"full-hd","x":0,"y":0,"width":1920,"height":1080,)"
        << R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    return plandra::Run(rounds);
}
