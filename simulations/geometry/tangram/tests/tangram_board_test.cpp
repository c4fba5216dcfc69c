// The board's frames, drawn again only where they changed, against the
// same frames drawn whole: the same play on two boards, one composing after
// every event as the dialog does, the other drawing every frame afresh.

#include "simulations/geometry/tangram/view/tangram_board.h"
#include "simulations/geometry/tangram/view/testing/quiet_board_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace simulations::tangram {
namespace {

// A board with a repeatable random source (the sprays and scattering use it).
struct Played {
    // Members are built top to bottom: board takes host and its lambda reads seed, so both must
    // stay above it. The lambda captures this, so a Played has to remain where it was built.
    test_support::QuietBoardHost host;
    unsigned seed = 99;
    TangramBoard board{host, common::ResourceModule(), [this] {
                           seed = seed * 1103515245u + 12345u;
                           // Takes bits 16 to 30 of the seed, a number from 0 to 32767. Two boards
                           // stay alike only while they ask for the same count of numbers.
                           return static_cast<int>((seed >> 16) & 0x7FFF);
                       }};
};

// Canvas coordinates to client coordinates, which the board's mouse methods are given.
QPoint OnCanvas(int x, int y) {
    return {x + kCanvasArea.left, y + kCanvasArea.top};
}

// The mouse as the dialog hands it over, one event at a time.
using Event = std::function<void(TangramBoard&)>;
using Events = std::vector<Event>;

// Cursor and move form one event, so a single frame is drawn after the pair.
Events Hover(QPoint client) {
    return {[client](TangramBoard& b) {
        b.OnSetCursor(client, CursorMessage::MouseMove);
        b.OnMouseMove(client, 0);
    }};
}

// Presses at the first point, moves through the others, releases at the last.
Events Drag(const std::vector<QPoint>& path) {
    // The path needs at least one point, as front() of an empty vector is undefined. With n points
    // the result has n + 2 events: hover, press, n - 1 moves and release.
    Events events = Hover(path.front());
    const QPoint press = path.front();
    events.push_back([press](TangramBoard& b) {
        b.OnSetCursor(press, CursorMessage::LButtonDown);
        b.OnLButtonDown(press, MK_LBUTTON);
    });
    for (std::size_t i = 1; i < path.size(); ++i)
        events.push_back([at = path[i]](TangramBoard& b) { b.OnMouseMove(at, MK_LBUTTON); });
    events.push_back([end = path.back()](TangramBoard& b) { b.OnLButtonUp(end); });
    return events;
}

// A path of one point leaves the move loop empty, so a click is three events: hover, press,
// release.
Events Click(QPoint client) {
    return Drag({client});
}

// Gives steps + 1 points with both ends included; steps must be above zero. Multiplying before
// dividing makes the last point exactly `to`: from y 290 to 390 in 25 steps, each point is 4
// lower.
std::vector<QPoint> Line(QPoint from, QPoint to, int steps) {
    std::vector<QPoint> path;
    for (int i = 0; i <= steps; ++i)
        path.push_back(from + (to - from) * i / steps);
    return path;
}

// The left list is taken by value and extended, so a sum plays its operands from left to right and
// leaves them unchanged.
Events operator+(Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Events Command(const Event& command) {
    return {command};
}

// The seven pieces in colours of their own, so that a piece drawn over
// another in the wrong order shows.
void ColourThePieces(TangramBoard& b) {
    const ColorRef colours[] = {0x3030C0, 0x30C030, 0xC03030, 0x30C0C0,
                                0xC030C0, 0xC0C030, 0x808080};
    for (std::size_t i = 0; i < kPieceOrder.size(); ++i)
        b.pieces().Piece(kPieceOrder[i]).SetFillColor(colours[i]);
}

// The steps build on each other: every one starts from the board the one before it left.
struct Step {
    const char* name;
    Events events;
};

TEST(TangramBoardTest, FramesDrawnWhereTheyChangedEqualFramesDrawnWhole) {
    // Coordinates depend on the earlier drags. The small triangle goes down 100, from y 290 to
    // 390, and the second drag therefore picks it up at (243, 390). Moving or removing a step can
    // make later ones miss their piece.
    const Step steps[] = {
        {"pointing at the small triangle, the square, the empty canvas",
         Hover(OnCanvas(243, 290)) + Hover(OnCanvas(288, 250)) + Hover(OnCanvas(40, 40))},
        {"the small triangle dragged out and away",
         Drag(Line(OnCanvas(243, 290), OnCanvas(243, 390), 25)) +
             Drag(Line(OnCanvas(243, 390), OnCanvas(40, 400), 30))},
        {"the centre triangle pushed into the others (ghosts)",
         Drag(Line(OnCanvas(318, 216), OnCanvas(318, 100), 12))},
        {"the middle triangle turned by a vertex",
         Drag({OnCanvas(373, 298), OnCanvas(390, 320), OnCanvas(380, 350), OnCanvas(340, 360),
               OnCanvas(300, 330)})},
        {"the square dragged along the top edge and back over the others",
         Drag(Line(OnCanvas(288, 261), OnCanvas(288, 20), 40)) +
             Drag(Line(OnCanvas(288, 20), OnCanvas(560, 25), 40)) +
             Drag(Line(OnCanvas(560, 25), OnCanvas(300, 200), 40))},
        {"a pen stroke across the pieces and the edge",
         Click(QPoint(608 + 27 * 4 + 10, 300)) + // the widest pen
             Drag(Line(OnCanvas(5, 200), OnCanvas(575, 260), 60))},
        {"long strokes of the thinnest pen",
         Click(QPoint(608 + 10, 300)) + Drag(Line(OnCanvas(20, 420), OnCanvas(560, 30), 3))},
        {"a spray held for a while",
         Click(QPoint(608 + 20, 344 + 20)) + Hover(OnCanvas(150, 300)) +
             Command([](TangramBoard& b) {
                 // The button stays down through the 20 timer events that follow and is released
                 // by the last command, with no move between.
                 b.OnSetCursor(OnCanvas(150, 300), CursorMessage::LButtonDown);
                 b.OnLButtonDown(OnCanvas(150, 300), MK_LBUTTON);
             }) +
             Events(20, [](TangramBoard& b) { b.OnTimer(); }) +
             Command([](TangramBoard& b) { b.OnLButtonUp(OnCanvas(150, 300)); })},
        {"a fill of the canvas and of a piece",
         Click(QPoint(680, 245)) + Click(OnCanvas(500, 80)) + Command([](TangramBoard& b) {
             // The centroid is looked up when the event runs, since earlier steps have moved the
             // square; a point fixed while the table is built would be the starting place.
             const PiecePoint square = b.pieces().Piece(kSquare).centroid();
             const QPoint at = OnCanvas(square.x, square.y);
             // The three parts of this click run inside one event, so just one frame is composed
             // after them.
             for (const Event& e : Click(at))
                 e(b);
         }) + Click(QPoint(680, 245))},
        {"undo, then its return", Command([](TangramBoard& b) { b.OnUndo(); }) +
                                      Command([](TangramBoard& b) { b.OnReturn(); })},
        {"the pieces reset", Command([](TangramBoard& b) { b.OnReset(); })},
        {"erased", Command([](TangramBoard& b) { b.OnErase(); })},
    };

    // Both boards get the same seed, colours and events, leaving the way of composing as the
    // difference between them.
    Played changed;
    Played whole;
    ASSERT_TRUE(changed.board.Init());
    ASSERT_TRUE(whole.board.Init());
    ColourThePieces(changed.board);
    ColourThePieces(whole.board);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (std::size_t i = 0; i < step.events.size(); ++i) {
            // Counts from 0 within the step. In the spray step the tool click is 0 to 2, the hover
            // 3, the press 4, the timers 5 to 24 and the release 25.
            SCOPED_TRACE("event " + std::to_string(i));
            // A frame after every event, as the dialog paints them.
            step.events[i](changed.board);
            changed.board.Compose();
            step.events[i](whole.board);
            whole.board.ComposeWhole();
            // Stops at the first unequal frame, because a wrong area left in the buffer could show
            // in later frames too.
            ASSERT_EQ(changed.board.backBuffer(), whole.board.backBuffer());
            ASSERT_EQ(changed.board.composition(), whole.board.composition());
        }
    }
}

TEST(TangramBoardTest, AStepOfADragShowsThePieceAnewAndLeavesTheRestOfTheCanvas) {
    Played played;
    TangramBoard& b = played.board;
    ASSERT_TRUE(b.Init());
    const QPoint press = OnCanvas(243, 380);
    // Brings the triangle 100 down, clear of its start, then presses on it again and leaves the
    // button held, so the next move is one step of a drag.
    const Events setUp = Drag(Line(OnCanvas(243, 290), OnCanvas(243, 390), 25)) + Hover(press) +
                         Command([press](TangramBoard& board) {
                             board.OnSetCursor(press, CursorMessage::LButtonDown);
                             board.OnLButtonDown(press, MK_LBUTTON);
                         });
    // Composing after each event leaves no changes from the set-up waiting when the measured move
    // comes.
    for (const Event& e : setUp) {
        e(b);
        b.Compose();
    }

    // Emptied so that the region holds only what is invalidated from the move on.
    played.host.invalidated = QRegion();
    b.OnMouseMove(press + QPoint(30, 0), MK_LBUTTON);
    // Taken before composing. The corner points checked below are 199, near the left end at the
    // old place, and 317, near the right end 30 further on; together the places span about 120 by
    // 45.
    const QRect moved = played.host.invalidated.boundingRect();
    // A deep copy, so that composing into the back buffer cannot change the picture compared
    // against.
    const QImage before = b.backBuffer().copy();
    b.Compose();
    // The small triangle (90 wide, 45 high) at its old and new places.
    EXPECT_TRUE(moved.contains(OnCanvas(199, 404)) && moved.contains(OnCanvas(317, 404)));
    EXPECT_LT(moved.width() * moved.height(), kCanvasWidth * kCanvasHeight / 10);
    // Nothing outside what was shown changed.
    const QImage after = b.backBuffer();
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            // Tests the region itself and not its bounding rectangle, so pixels between its parts
            // must be unchanged as well.
            if (!played.host.invalidated.contains(QPoint(x, y))) {
                ASSERT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << ", " << y;
            }
        }
    }
    b.OnLButtonUp(press + QPoint(30, 0));
}

} // namespace
} // namespace simulations::tangram
