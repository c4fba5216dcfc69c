// The engine: tools by bit, notifications, the message hook, canvases per
// window, undo and redo, filling.

#include "engine_fixture.h"

#include "plandra/paint/select_tool.h"

#include <QPainter>

namespace plandra::test {
namespace {

using Notes = std::vector<PaintNotify>;

TEST(PaintManagerTest, BuildsOneToolPerSetBitOfTheMask) {
    CPaintManager all(0xFFFF | 0x10000, nullptr);
    // The mask asks for 17 tools, but bits 0 to 15 are the ones that have a tool; the extra bit is
    // ignored.
    for (int position = 0; position < 16; ++position)
        EXPECT_NE(all.GetTool(1 << position), nullptr) << position;
    EXPECT_EQ(all.GetTool(0x10000), nullptr);

    CPaintManager some(kToolLine | kToolStamp, nullptr);
    EXPECT_EQ(some.GetTool(kToolFreeLine), nullptr);
    EXPECT_NE(some.GetTool(kToolLine), nullptr);
    // The current bit (the free line) has no tool: the null tool answers
    // and no other tool can be chosen.
    EXPECT_NE(some.GetCurrentTool(), nullptr);
    some.SelectTool(kToolLine);
    EXPECT_EQ(some.GetToolBit(), kToolFreeLine);
}

TEST_F(EngineTest, SelectToolNotifiesOnlyRealChanges) {
    engine.SelectTool(kToolFreeLine); // already current
    engine.SelectTool(0x10000);       // no tool
    EXPECT_TRUE(notes.received.empty());
    engine.SelectTool(kToolEraser);
    engine.SelectTool(kToolStamp);
    // Each note holds the kind, the old value and the new one, so the old tool of the second note
    // is the new tool of the first. The free line comes first because the engine starts with it.
    EXPECT_EQ(notes.received,
              (Notes{{1, kToolFreeLine, kToolEraser}, {1, kToolEraser, kToolStamp}}));
    EXPECT_EQ(engine.GetToolBit(), kToolStamp);
}

TEST_F(EngineTest, ColourSettersAlwaysNotify) {
    // Black is already the current colour, but this call must still send a note.
    engine.SetColor(0x000000);
    engine.SetColor(0x0000FF);
    engine.SetBackColor(0x00FF00);
    // Colour notes are of kind 2; the middle value is 0 for the drawing colour and 1 for the
    // background colour.
    EXPECT_EQ(notes.received, (Notes{{2, 0, 0}, {2, 0, 0xFF}, {2, 1, 0xFF00}}));
    EXPECT_EQ(engine.GetColor(), 0x0000FFu);
    EXPECT_EQ(engine.GetBackColor(), 0x00FF00u);
}

TEST_F(EngineTest, ChangingTheToolDeactivatesTheOldOneOnly) {
    engine.SelectTool(kToolSelect);
    auto* select = dynamic_cast<CSelectTool*>(engine.GetCurrentTool());
    ASSERT_NE(select, nullptr);
    // Lifting makes a selection float without a drag, which gives the tool something to commit
    // when it is deactivated.
    select->Lift(QRect(10, 10, 20, 20), 0);
    ASSERT_TRUE(select->IsActive());
    engine.SelectTool(kToolSelect);
    EXPECT_TRUE(select->IsActive()) << "choosing the current tool again deactivates nothing";
    engine.SelectTool(kToolLine);
    EXPECT_FALSE(select->IsActive()) << "the floating picture is committed";
}

TEST_F(EngineTest, PaintCopiesTheClipBoxAndOnePixelMore) {
    Canvas().FillRect(QRect(0, 0, 400, 300), 0x0000FF);
    struct Case {
        QRect clip;
        QRect painted; // what becomes red on the window
    } cases[] = {{QRect(10, 20, 30, 40), QRect(10, 20, 31, 41)}, {QRect(), QRect()}};
    // A clip of 30 x 40 paints 31 x 41 from the same corner. An empty clip must paint nothing at
    // all, not the single pixel that adding one to each side would give.
    for (const Case& c : cases) {
        QImage screen(400, 300, QImage::Format_RGB32);
        screen.fill(Qt::white);
        {
            // The painter lives in a block of its own, so it has finished with the image before
            // the pixels are read.
            QPainter painter(&screen);
            PaintMessage paint;
            paint.id = PaintMsg::Paint;
            paint.painter = &painter;
            paint.clipBox = c.clip;
            engine.HandleMessage(&window, paint);
        }
        QRect red;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (screen.pixel(x, y) == qRgb(255, 0, 0))
                    red = red.united(QRect(x, y, 1, 1));
        EXPECT_EQ(red, c.painted) << c.clip.width();
    }
}

TEST_F(EngineTest, SizeMessagesResizeTheWindowsCanvas) {
    Canvas().FillRect(QRect(0, 0, 400, 300), 0x0000FF);
    PaintMessage size;
    size.id = PaintMsg::Size;
    // The new size is 100 wider and 100 lower, so one message tests both growing and cutting.
    size.lParam = MakeLParam(500, 200);
    engine.HandleMessage(&window, size);
    EXPECT_EQ(Canvas().Size(), QSize(500, 200));
    // The last pixel that both sizes share keeps its red, while the strip added on the right is
    // white.
    EXPECT_EQ(Pixel(399, 199), 0x0000FFu);
    EXPECT_EQ(Pixel(450, 100), 0xFFFFFFu);
}

TEST_F(EngineTest, RightButtonDrawsInTheBackgroundColour) {
    engine.SelectTool(kToolLine);
    engine.SetColor(0x0000FF);
    engine.SetBackColor(0x00FF00);
    // The press carries no MK_RBUTTON; the hook adds it.
    Send(PaintMsg::RButtonDown, 0, 50, 50);
    // The move carries no button flag either, so the engine has to know from the press that a
    // stroke is under way.
    Send(PaintMsg::MouseMove, 0, 150, 50);
    Send(PaintMsg::RButtonUp, 0, 150, 50);
    EXPECT_EQ(Pixel(100, 50), 0x00FF00u);
    EXPECT_EQ(engine.IsModified(), 1);
}

TEST_F(EngineTest, WindowsWithoutInputOrHandleAreLeftAlone) {
    // With input off the canvas stays attached, but clicks must not reach the tools.
    engine.FindCanvas(&window)->input = 0;
    Click(100, 100);
    EXPECT_EQ(InkCount(), 0);
    engine.FindCanvas(&window)->input = 1;

    FakeWindow unborn(QSize(50, 50));
    // A window without a handle gets no canvas when it is attached, and asking about its history
    // answers false.
    unborn.handle = 0;
    engine.AttachWindow(&unborn);
    EXPECT_EQ(engine.FindCanvas(&unborn), nullptr);
    EXPECT_FALSE(engine.CanUndo(&unborn));
}

TEST_F(EngineTest, DetachingTheCurrentWindowLeavesNoneUntilInputComesElsewhere) {
    FakeWindow other(QSize(100, 100));
    engine.AttachWindow(&other);
    ASSERT_NE(engine.FindCanvas(&other), nullptr);
    EXPECT_EQ(engine.GetCurrentWindow(), &window) << "attaching does not change the window";
    engine.DetachWindow(&window);
    EXPECT_EQ(engine.GetCurrentWindow(), nullptr);
    EXPECT_EQ(engine.GetCurrentCanvas(), nullptr);
    EXPECT_EQ(engine.FindCanvas(&window), nullptr);

    // A press on an attached window makes that window the current one, so the stroke lands on its
    // canvas without a call to SetCurrentWindow.
    engine.HandleMessage(&other, Mouse(PaintMsg::LButtonDown, MK_LBUTTON, 20, 20));
    engine.HandleMessage(&other, Mouse(PaintMsg::LButtonUp, 0, 20, 20));
    EXPECT_EQ(engine.GetCurrentWindow(), &other);
    EXPECT_EQ(engine.GetCanvasBitmap(&other)->GetPixel(20, 20), 0x000000u);
}

TEST_F(EngineTest, UndoAndRedoOneStroke) {
    EXPECT_FALSE(engine.CanUndo());
    Drag({{50, 50}, {150, 50}});
    EXPECT_TRUE(engine.CanUndo());
    EXPECT_FALSE(engine.CanRedo());
    // Drawing may have set this flag already; clearing it ties the check below to Undo.
    window.invalidatedAll = false;
    engine.Undo();
    EXPECT_TRUE(window.invalidatedAll);
    EXPECT_EQ(InkCount(), 0);
    // The whole drag is one step, so a single Undo uses up the history.
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_TRUE(engine.CanRedo());
    engine.Redo();
    EXPECT_EQ(Pixel(100, 50), 0x000000u);
    engine.ClearHistories();
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_FALSE(engine.CanRedo());
}

TEST_F(EngineTest, UndoCommitsAFloatingSelectionAndRedoDoesNot) {
    Drag({{50, 50}, {150, 50}});
    engine.SelectTool(kToolSelect);
    auto* select = dynamic_cast<CSelectTool*>(engine.GetCurrentTool());
    select->Lift(QRect(40, 40, 30, 30), 0);
    // There is nothing to redo here, and the call must leave the floating selection alone.
    engine.Redo();
    EXPECT_TRUE(select->IsActive());
    // Undo commits what is floating before it steps back, so the tool isn't left holding a picture
    // from a state that is gone.
    engine.Undo();
    EXPECT_FALSE(select->IsActive());
}

TEST_F(EngineTest, FillingCanBeUndone) {
    Drag({{50, 50}, {150, 50}});
    // White on a white page shows up only as the loss of the stroke, which the Undo below must
    // bring back.
    engine.FillCanvas(0xFFFFFF);
    EXPECT_EQ(InkCount(), 0);
    engine.Undo();
    EXPECT_EQ(Pixel(100, 50), 0x000000u);
    engine.FillCanvas(0x808000);
    // Two opposite corners show that the fill reaches the whole canvas.
    EXPECT_EQ(Pixel(0, 0), 0x808000u);
    EXPECT_EQ(Pixel(399, 299), 0x808000u);
}

TEST_F(EngineTest, HistoryDepthReachesEveryCanvas) {
    FakeWindow other(QSize(100, 100));
    engine.AttachWindow(&other);
    // The depth goes to the canvases that exist and is also kept by the engine, so a window
    // attached later starts with 3 as well.
    engine.SetHistoryDepth(3);
    EXPECT_EQ(engine.FindCanvas(&window)->history.Depth(), 3);
    EXPECT_EQ(engine.FindCanvas(&other)->history.Depth(), 3);
    FakeWindow later(QSize(100, 100));
    engine.AttachWindow(&later);
    EXPECT_EQ(engine.FindCanvas(&later)->history.Depth(), 3);
}

TEST_F(EngineTest, CursorComesFromTheCurrentTool) {
    const std::pair<int, int> cases[] = {
        {kToolFreeLine, kCursorFreeLine}, {kToolLine, kCursorCross},
        {kToolEraser, kCursorEraser},     {kToolColorPick, kCursorColorPick},
        {kToolStamp, kCursorStamp},       {kToolFill, kCursorFill},
        {kToolAirbrush, kCursorAirbrush}, {kToolText, kCursorText},
    };
    // The selection tool isn't listed because its cursor depends on what lies under the pointer.
    for (const auto& [bit, cursor] : cases) {
        engine.SelectTool(bit);
        PaintMessage setCursor;
        setCursor.id = PaintMsg::SetCursor;
        engine.HandleMessage(&window, setCursor);
        EXPECT_EQ(window.cursor, cursor) << bit;
    }
}

} // namespace
} // namespace plandra::test
