// CPU time per mouse event of the tangram program, each row beside the floor
// of the same work measured in the same run:
//   engine, small steps     a piece dragged 2 pixels an event, one candidate
//                           position tested against the six other pieces;
//   engine, blocked jumps   a 120-pixel jump into the other pieces, so all
//                           100 candidates nearest the mouse are tried;
//                 floor:    the one test of the piece at the mouse's place
//                           against the six others, which every event makes;
//   board, pointing         the mouse over the pieces (cursor, handles);
//   board, dragging         a piece dragged along the bottom;
//   board, turning          a piece turned by a vertex;
//   board, pen              a pen stroke across the canvas;
//                 each with the frame composed from it, as the window shows
//                 it; floor: a plain fill of the area the event showed anew.
// The start is the program's: the board's Init draws the first frame.
// Goal: every event under 2 ms.
//
// Usage: bench_tangram [passes] [load threads]

#include "bench/cpu_load.h"
#include "bench/figures.h"
#include "bench/thread_cpu.h"
#include "simulations/geometry/tangram/view/tangram_board.h"
#include "simulations/geometry/tangram/view/testing/quiet_board_host.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

namespace tangram = simulations::tangram;

struct Row {
    std::vector<double> events;
    std::vector<double> floors;
};

void Print(const char* name, const Row& row) {
    const bench::Spread figure = bench::SpreadOf(row.events);
    const bench::Spread floor = bench::SpreadOf(row.floors);
    std::printf("%-22s %6zu events  median %8.2f us  worst %8.2f us   floor %7.2f us   ratio "
                "%6.1f (median %.1f)  %s\n",
                name, row.events.size(), figure.median * 1e3, figure.worst * 1e3,
                floor.median * 1e3, figure.worst / floor.median, figure.median / floor.median,
                figure.worst < 2 ? "(goal 2 ms met)" : "(goal 2 ms: over)");
}

// The engine: each event, then its floor.
Row Engine(int events, const std::function<void(int)>& event, const std::function<void()>& floor) {
    Row row;
    for (int i = 0; i < events; ++i) {
        const double c0 = bench::ThreadCpuMs();
        event(i);
        const double c1 = bench::ThreadCpuMs();
        floor();
        row.events.push_back(c1 - c0);
        row.floors.push_back(bench::ThreadCpuMs() - c1);
    }
    return row;
}

// The board: each event with its frame, then a plain fill of what it showed.
class Board {
public:
    bool Init() {
        const double c0 = bench::ThreadCpuMs();
        const bool done = board.Init();
        startMs = bench::ThreadCpuMs() - c0;
        return done;
    }
    void Run(Row& row, const std::function<void(tangram::TangramBoard&)>& event) {
        host.invalidated = QRegion();
        const double c0 = bench::ThreadCpuMs();
        event(board);
        board.Compose();
        const double c1 = bench::ThreadCpuMs();
        {
            QPainter p(&fill);
            for (const QRect& r : host.invalidated) {
                p.fillRect(r, QColor(row.events.size() % 2 == 0 ? 0xfffff0 : 0xf0ffff));
            }
        }
        row.events.push_back(c1 - c0);
        row.floors.push_back(bench::ThreadCpuMs() - c1);
    }
    void Press(QPoint at) {
        board.OnSetCursor(at, tangram::CursorMessage::MouseMove);
        board.OnMouseMove(at, 0);
        board.OnSetCursor(at, tangram::CursorMessage::LButtonDown);
        board.OnLButtonDown(at, tangram::MK_LBUTTON);
        board.Compose();
    }
    void Release(QPoint at) {
        board.OnLButtonUp(at);
        board.Compose();
    }

    tangram::test_support::QuietBoardHost host;
    tangram::TangramBoard board{host, simulations::common::ResourceModule()};
    QImage fill{tangram::kClientArea.width(), tangram::kClientArea.height(), QImage::Format_RGB32};
    double startMs = 0;
};

void Move(tangram::TangramBoard& board, QPoint at, unsigned buttons) {
    board.OnSetCursor(at, tangram::CursorMessage::MouseMove);
    board.OnMouseMove(at, buttons);
}

} // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const bench::CpuLoad load(argc > 2 ? std::max(0, std::atoi(argv[2])) : 0);
    std::printf("tangram, CPU per event, %d passes, %d spinning threads beside\n", passes,
                load.threads());

    // Small steps: the small triangle goes from the left edge to the right
    // one below the start square and back, 2 pixels per event.
    tangram::TangramPieces pieces;
    pieces.SetStartShapes();
    pieces.triangles[2].Move(-190, 100);
    pieces.triangleGhost().SetShape(pieces.triangles[2].vertices());
    tangram::PiecePoint last = pieces.triangles[2].centroid();
    const int stepsPerPass = 2 * 240;
    const auto collides = [&] {
        const tangram::CTangramPiece& piece = pieces.triangles[2];
        pieces.Collides(piece.centroid().x, piece.centroid().y, piece.vertices(), 2);
    };
    Print("engine, small steps", Engine(
                                     passes * stepsPerPass,
                                     [&](int i) {
                                         const int k = i % stepsPerPass;
                                         const int dx = k < stepsPerPass / 2 ? 2 : -2;
                                         pieces.Drag(2, {last.x + dx, last.y}, last);
                                     },
                                     collides));

    // Blocked jumps: 20 below the square, 120 up into it and back down.
    pieces.SetStartShapes();
    pieces.triangles[2].Move(0, 20);
    pieces.triangleGhost().SetShape(pieces.triangles[2].vertices());
    Print("engine, blocked jumps", Engine(
                                       passes * 200,
                                       [&](int) {
                                           tangram::PiecePoint at{243, 311};
                                           pieces.Drag(2, {243, 191}, at);
                                       },
                                       collides));

    Board board;
    if (!board.Init()) {
        std::fprintf(stderr, "bench_tangram: the program's bitmaps are missing\n");
        return 1;
    }
    std::printf("at start: the board and its first frame %.3f ms (once, in no event)\n",
                board.startMs);

    // Pointing: across the square of pieces and back, handles on the piece
    // under the mouse.
    Row pointing;
    for (int pass = 0; pass < passes; ++pass) {
        for (int x = 200; x <= 396; x += 4) {
            board.Run(pointing, [&](auto& b) { Move(b, {x, 220 + (x % 40)}, 0); });
        }
    }
    Print("board, pointing", pointing);

    // Dragging: the small triangle out of the square, then right and left
    // along the bottom.
    const QPoint press(253, 300);
    board.Press(press);
    QPoint mouse = press;
    for (int i = 0; i < 100; ++i) {
        mouse += QPoint(0, 1);
        Move(board.board, mouse, tangram::MK_LBUTTON);
        board.board.Compose();
    }
    Row dragging;
    for (int i = 0; i < passes * stepsPerPass; ++i) {
        const int k = i % stepsPerPass;
        mouse += QPoint(k < stepsPerPass / 2 ? 1 : -1, 0);
        board.Run(dragging, [&](auto& b) { b.OnMouseMove(mouse, tangram::MK_LBUTTON); });
    }
    board.Release(mouse);
    Print("board, dragging", dragging);

    // Turning: the middle triangle by its right-angle corner, round and back.
    Row turning;
    for (int pass = 0; pass < passes; ++pass) {
        const QPoint corner(383, 308);
        board.Press(corner);
        for (int a = 0; a < 90; ++a) {
            const QPoint at(corner.x() + a, corner.y() + 40 - a / 2);
            board.Run(turning, [&](auto& b) { b.OnMouseMove(at, tangram::MK_LBUTTON); });
        }
        board.Release(corner);
    }
    Print("board, turning", turning);

    // The pen of the middle size: strokes across the empty part of the canvas.
    const QPoint penSize(608 + 27 * 2 + 13, 305);
    board.Press(penSize);
    board.Release(penSize);
    Row pen;
    for (int pass = 0; pass < passes; ++pass) {
        const QPoint from(30, 60 + pass % 10 * 6);
        board.Press(from);
        for (int x = 30; x < 560; x += 5) {
            const QPoint at(x, from.y() + (x / 5) % 7);
            board.Run(pen, [&](auto& b) { b.OnMouseMove(at, tangram::MK_LBUTTON); });
        }
        board.Release(from);
    }
    Print("board, pen", pen);
    std::printf("goal: every event under 2 ms\n");
    return 0;
}
