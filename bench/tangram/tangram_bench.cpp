// Time per mouse event of a piece dragged across the canvas, each event
// testing the dragged piece against the six others along its path:
//   engine, small steps     one candidate position per event, as a steady
//                           drag gives;
//   engine, blocked jumps   a 120-pixel jump into the other pieces, so all
//                           100 candidates nearest the mouse are tried;
//   board, with a frame     the board's mouse move (cursor, drag) and the
//                           frame composed from it, as the window shows it.
// Goal: under 2 ms per event in every row.
//
// Usage: bench_tangram [passes]

#include "bench/drawing_baseline.h"
#include "simulations/geometry/tangram/view/tangram_board.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

namespace tangram = simulations::tangram;
using Clock = std::chrono::steady_clock;

struct Figures {
    double meanUs = 0;
    double maxUs = 0;
    int events = 0;
};

Figures Measure(int events, const std::function<void(int)>& event) {
    Figures f;
    double total = 0;
    for (int i = 0; i < events; ++i) {
        const auto start = Clock::now();
        event(i);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total += us;
        f.maxUs = std::max(f.maxUs, us);
    }
    f.events = events;
    f.meanUs = total / events;
    return f;
}

void Print(const char* name, const Figures& f) {
    std::printf("%-26s %8d events  mean %8.2f us  max %8.2f us  %s\n", name, f.events, f.meanUs,
                f.maxUs, f.maxUs < 2000 ? "(goal met)" : "(over 2 ms)");
}

class NoHost : public tangram::BoardHost {
public:
    void Invalidate(const QRect&) override {}
    void RepaintNow() override {}
    void SetCursor(int) override {}
    void EnableButton(int, bool) override {}
    void StartSprayTimer() override {}
    void StopSprayTimer() override {}
    bool AskYesNo(const std::string&) override { return true; }
    void ShowMessage(const std::string&, bool) override {}
    std::optional<std::string> AskSavePath(const std::string&) override { return {}; }
    std::optional<std::string> AskOpenPath() override { return {}; }
    void SetFieldTexts(const std::string&, const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);

    // Small steps: the small triangle goes from the left edge to the right
    // one below the start square and back, 2 pixels per event.
    tangram::TangramPieces pieces;
    pieces.SetStartShapes();
    pieces.triangles[2].Move(-190, 100);
    pieces.triangleGhost().SetShape(pieces.triangles[2].vertices());
    tangram::PiecePoint last = pieces.triangles[2].centroid();
    const int stepsPerPass = 2 * 240;
    Print("engine, small steps", Measure(passes * stepsPerPass, [&](int i) {
              const int k = i % stepsPerPass;
              const int dx = k < stepsPerPass / 2 ? 2 : -2;
              pieces.Drag(2, {last.x + dx, last.y}, last);
          }));

    // Blocked jumps: 20 below the square, 120 up into it and back down.
    pieces.SetStartShapes();
    pieces.triangles[2].Move(0, 20);
    pieces.triangleGhost().SetShape(pieces.triangles[2].vertices());
    Print("engine, blocked jumps", Measure(passes * 200, [&](int) {
              tangram::PiecePoint at{243, 311};
              pieces.Drag(2, {243, 191}, at);
          }));

    // The board: the same steady drag with real mouse handling and a frame
    // composed per event.
    NoHost host;
    tangram::TangramBoard board(host, simulations::common::ResourceModule());
    if (!board.Init()) {
        std::fprintf(stderr, "bench_tangram: the program's bitmaps are missing\n");
        return 1;
    }
    const QPoint press(253, 300);
    board.OnSetCursor(press, tangram::CursorMessage::MouseMove);
    board.OnSetCursor(press, tangram::CursorMessage::LButtonDown);
    board.OnLButtonDown(press, tangram::MK_LBUTTON);
    // Out of the square first, then right and left along the bottom.
    board.OnMouseMove(press + QPoint(0, 100), tangram::MK_LBUTTON);
    QPoint mouse = press + QPoint(0, 100);
    Print("board, with a frame", Measure(passes * stepsPerPass, [&](int i) {
              const int k = i % stepsPerPass;
              mouse += QPoint(k < stepsPerPass / 2 ? 1 : -1, 0);
              board.OnMouseMove(mouse, tangram::MK_LBUTTON);
              board.Compose();
          }));
    board.OnLButtonUp(mouse);
    const double fill = bench::PlainFillMs(QSize(640, 480));
    std::printf("baseline: plain fill of 640 x 480 %.3f ms (goal: every event under 2 ms)\n", fill);
    return 0;
}
