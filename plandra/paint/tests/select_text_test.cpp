// The selection and text tools, which hold something floating above the
// canvas until they commit it.

#include "engine_fixture.h"

#include "plandra/paint/select_tool.h"
#include "plandra/paint/text_tool.h"
#include "platform/text.h"

namespace plandra::test {
namespace {

class SelectToolTest : public EngineTest {
protected:
    SelectToolTest() {
        engine.SelectTool(kToolSelect);
        select = dynamic_cast<CSelectTool*>(engine.GetCurrentTool());
        // These fills go straight to the bitmap and leave no undo step, so undoing a test's own
        // work leads back to this picture.
        Canvas().FillRect(QRect(0, 0, 400, 300), kGreen);
        Canvas().FillRect(QRect(100, 100, 50, 50), kBlue);
    }
    // The member hides the function of the same name, so the call has to name the namespace.
    int Count(ColorRef color) { return test::Count(Canvas(), color); }
    QRect Bounds(ColorRef color) { return test::Bounds(Canvas(), color); }
    CSelectTool* select = nullptr;
};

TEST_F(SelectToolTest, HandlesAndHitsAroundTheSelection) {
    select->Lift(QRect(100, 100, 50, 50), 0);
    const auto handles = CSelectTool::Handles(select->Selection());
    // The selection covers 100 to 149. Each handle is 5 x 5 and lies just outside it, so the
    // corners start at 95 and at 150. A middle handle starts at 100 + (50 - 5) / 2, rounded down
    // to 122.
    EXPECT_EQ(handles[0], QRect(95, 95, 5, 5));
    EXPECT_EQ(handles[2], QRect(150, 150, 5, 5));
    EXPECT_EQ(handles[4], QRect(122, 95, 5, 5));
    EXPECT_EQ(handles[7], QRect(95, 122, 5, 5));
    // Corners are numbered 0 to 3 clockwise from the top left, and sides 4 to 7 clockwise from the
    // top. 8 is the inside together with the border strip between the handles, which is why (110,
    // 97) counts. (94, 120) and (155, 155) are one pixel too far out.
    const std::pair<QPoint, int> hits[] = {{{97, 97}, 0},   {{152, 97}, 1},  {{152, 152}, 2},
                                           {{97, 152}, 3},  {{124, 97}, 4},  {{152, 124}, 5},
                                           {{124, 152}, 6}, {{97, 124}, 7},  {{120, 120}, 8},
                                           {{110, 97}, 8},  {{94, 120}, -1}, {{155, 155}, -1}};
    for (const auto& [point, hit] : hits)
        EXPECT_EQ(select->HitTest(point), hit) << point.x() << "," << point.y();
    select->Commit();
    EXPECT_EQ(select->HitTest(QPoint(1, 1)), -1) << "nothing to hit without a selection";
}

TEST_F(SelectToolTest, ResizingNeverTurnsTheSelectionOver) {
    const QRect square(100, 100, 50, 50);
    struct Case {
        int handle, dx, dy;
        QRect expected;
    } cases[] = {
        {2, -100, -100, QRect(100, 100, 5, 5)}, {0, 1000, 1000, QRect(145, 145, 5, 5)},
        {0, 10, 20, QRect(110, 120, 40, 30)},   {1, 10, 20, QRect(100, 120, 60, 30)},
        {2, 10, 20, QRect(100, 100, 60, 70)},   {3, 10, 20, QRect(110, 100, 40, 70)},
        {4, 10, 20, QRect(100, 120, 50, 30)},   {5, 10, 20, QRect(100, 100, 60, 50)},
        {6, 10, 20, QRect(100, 100, 50, 70)},   {7, 10, 20, QRect(110, 100, 40, 50)},
    };
    // A handle moves only its own edges. Handle 0 by (10, 20) moves the left edge to 110 and the
    // top to 120, leaving 40 x 30. An edge dragged past its opposite stops 5 pixels short: the
    // right edge stays at 150, so the left one goes no further than 145.
    for (const Case& c : cases)
        EXPECT_EQ(CSelectTool::ResizedRect(square, c.handle, c.dx, c.dy), c.expected) << c.handle;
}

TEST_F(SelectToolTest, DraggingHandleTwoShrinksToFivePixels) {
    select->Lift(QRect(100, 100, 50, 50), 0);
    // The press hits handle 2 and the drag ends 100 pixels up and left of it, far past the
    // opposite corner.
    Drag({{152, 152}, {100, 100}, {52, 52}});
    EXPECT_EQ(select->Selection(), QRect(100, 100, 5, 5));
    select->Commit();
    // The lifted square shrunk into 5 x 5 over the picture as it was.
    EXPECT_EQ(Count(kBlue), 50 * 50);
}

TEST_F(SelectToolTest, ABandLiftsAndADragMovesTheSelection) {
    Drag({{100, 100}, {130, 130}, {150, 150}});
    ASSERT_TRUE(select->IsActive());
    EXPECT_EQ(select->Selection(), QRect(100, 100, 50, 50));
    // The selection moves by the distance from press to release, (100, 20), not to the pointer
    // itself.
    Drag({{120, 120}, {200, 120}, {220, 140}});
    EXPECT_EQ(select->Selection(), QRect(200, 120, 50, 50));
    // A press outside commits; copy mode leaves the original in place.
    Click(10, 10);
    EXPECT_FALSE(select->IsActive());
    // The copy covers 200 to 249 across and the original 100 to 149, so they don't overlap and
    // their pixels add up to 5000.
    EXPECT_EQ(Count(kBlue), 2 * 50 * 50);
    EXPECT_EQ(Bounds(kBlue), QRect(QPoint(100, 100), QPoint(249, 169)));
    EXPECT_EQ(Count(kGreen) + Count(kBlue), 400 * 300) << "no band or frame is left";
}

TEST_F(SelectToolTest, LiftingInWhiteOutModeLeavesAHole) {
    engine.selectionMode = 1;
    Drag({{100, 100}, {150, 150}});
    Drag({{120, 120}, {320, 120}});
    // Changing the tool commits the selection, here instead of a press outside it.
    engine.SelectTool(kToolLine);
    EXPECT_EQ(Bounds(kWhite), QRect(100, 100, 50, 50));
    EXPECT_EQ(Bounds(kBlue), QRect(300, 100, 50, 50));
    // One Undo takes back both the hole and the moved picture, so lifting and committing form a
    // single step.
    engine.Undo();
    EXPECT_EQ(Bounds(kBlue), QRect(100, 100, 50, 50));
    EXPECT_EQ(Count(kWhite), 0);
}

TEST_F(SelectToolTest, ZeroSizeBandsLiftNothingAndKeysNeedASelection) {
    Click(120, 120);
    EXPECT_FALSE(select->IsActive());
    EXPECT_FALSE(engine.CanUndo());
    const auto key = [this](unsigned vk) {
        PaintMessage down;
        down.id = PaintMsg::KeyDown;
        down.wParam = vk;
        // The low word of a key message is the repeat count, here one press.
        down.lParam = MakeLParam(1, 0);
        engine.HandleMessage(&window, down);
    };
    // Without a selection the key must change nothing.
    key(VK_RIGHT);
    EXPECT_EQ(Count(kBlue), 50 * 50);

    select->Lift(QRect(100, 100, 50, 50), 0);
    const std::pair<unsigned, QPoint> moves[] = {
        {VK_RIGHT, {101, 100}}, {VK_DOWN, {101, 101}}, {VK_LEFT, {100, 101}}, {VK_UP, {100, 100}}};
    // Each key moves the selection by one pixel from where the last one left it, so the four steps
    // go round a small square and end at the start.
    for (const auto& [vk, at] : moves) {
        key(vk);
        EXPECT_EQ(select->Selection().topLeft(), at) << vk;
    }
}

TEST_F(SelectToolTest, CursorsFollowTheHandles) {
    select->Lift(QRect(100, 100, 50, 50), 0);
    const std::pair<QPoint, int> cases[] = {{{97, 97}, IDC_SIZENWSE},  {{152, 97}, IDC_SIZENESW},
                                            {{124, 97}, IDC_SIZENS},   {{97, 124}, IDC_SIZEWE},
                                            {{120, 120}, IDC_SIZEALL}, {{10, 10}, kCursorCross}};
    for (const auto& [point, cursor] : cases) {
        // The tool asks the window where the cursor is, so the position is set there and not sent
        // in a message.
        window.cursorPos = point;
        select->OnSetCursor(&window);
        EXPECT_EQ(window.cursor, cursor) << point.x() << "," << point.y();
    }
}

class TextToolTest : public ::testing::Test {
protected:
    TextToolTest()
        : engine(0xFFFF,
                 [this](std::string* text, ColorRef*, LogFont*) {
                     ++asked;
                     *text = answer;
                     // An empty answer returns false, which stands for a user who cancels the
                     // dialog.
                     return !answer.empty();
                 }),
          window(QSize(400, 300)) {
        engine.AttachWindow(&window);
        engine.SetCurrentWindow(&window);
        engine.SelectTool(kToolText);
        text = dynamic_cast<CTextTool*>(engine.GetCurrentTool());
        engine.SetColor(0x0000FF);
    }
    void Press(int x, int y) {
        engine.HandleMessage(&window, Mouse(PaintMsg::LButtonDown, MK_LBUTTON, x, y));
        engine.HandleMessage(&window, Mouse(PaintMsg::LButtonUp, 0, x, y));
    }
    QRect Ink(ColorRef color) { return Bounds(*engine.GetCanvasBitmap(&window), color); }

    // These two are declared before the engine because its callback uses them: they exist before
    // it is built and outlive it.
    int asked = 0;
    std::string answer;
    CPaintManager engine;
    FakeWindow window;
    CTextTool* text = nullptr;
};

TEST_F(TextToolTest, RowsAreCutAtLineBreaks) {
    using Rows = std::vector<std::string>;
    EXPECT_EQ(CTextTool::Rows("a\r\nbc"), (Rows{"a", "bc"}));
    // A line break at the end starts no further row, but a blank line between two rows is kept.
    EXPECT_EQ(CTextTool::Rows("a\r\n"), (Rows{"a"}));
    EXPECT_EQ(CTextTool::Rows("a\r\n\r\nb"), (Rows{"a", "", "b"}));
    EXPECT_EQ(CTextTool::Rows(""), Rows{});
}

TEST_F(TextToolTest, PlacedTextIsCentredAboveTheClick) {
    answer = platform::sjis("漢字\r\nAB");
    Press(100, 100);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(text->Text(), answer);
    const QRect box = text->TextBox();
    // The box ends 2 pixels below the click. Top plus height is used because QRect::bottom() gives
    // one less.
    EXPECT_EQ(box.top() + box.height(), 102);
    // Halving an odd width loses half a pixel, so the centre may be off by one.
    EXPECT_LE(std::abs(box.left() + box.width() / 2 - 100), 1);
    EXPECT_EQ(box.size(), text->Measure());
    EXPECT_GT(box.height(), 20) << "two rows";
    EXPECT_TRUE(box.contains(Ink(0x0000FF))) << "the text is drawn in the drawing colour";

    // Dragging the text moves it; a change of tool paints it in for good.
    engine.HandleMessage(
        &window, Mouse(PaintMsg::LButtonDown, MK_LBUTTON, box.center().x(), box.center().y()));
    engine.HandleMessage(&window, Mouse(PaintMsg::MouseMove, MK_LBUTTON, box.center().x() + 150,
                                        box.center().y() + 100));
    engine.HandleMessage(
        &window, Mouse(PaintMsg::LButtonUp, 0, box.center().x() + 150, box.center().y() + 100));
    EXPECT_EQ(asked, 1) << "a press on the text asks for none";
    // The box moves by the distance the pointer was dragged, wherever on the text the press was.
    EXPECT_EQ(text->TextBox(), box.translated(150, 100));
    engine.SelectTool(kToolLine);
    EXPECT_TRUE(text->TextBox().isEmpty());
    const QRect ink = Ink(0x0000FF);
    EXPECT_TRUE(box.translated(150, 100).contains(ink));
    EXPECT_EQ(Ink(0x000000), QRect()) << "no frame is left";
}

TEST_F(TextToolTest, ARefusedTextPlacesNothing) {
    // The answer is still empty here, so the callback runs once and refuses.
    Press(100, 100);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(text->TextBox().isEmpty());
    EXPECT_FALSE(engine.CanUndo());
    // 14 * 96 / 72 is about 18.7, rounded to 19; the minus sign tells Windows that this is the
    // character height and not the cell height.
    EXPECT_EQ(text->Font().lfHeight, -19) << "14 points on a 96 dpi screen";
    EXPECT_EQ(text->Font().lfCharSet, 128);
}

} // namespace
} // namespace plandra::test
