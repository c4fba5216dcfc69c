#include "simulations/geometry/tangram/tests/tangram_fixture.h"

#include "platform/text.h"
#include "platform/window_directory/window_directory.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace simulations::tangram::test_support {
namespace {

std::vector<PiecePoint> Shifted(std::span<const PiecePoint> shape, int dx, int dy) {
    std::vector<PiecePoint> out;
    for (const PiecePoint& p : shape)
        out.push_back({p.x + dx, p.y + dy});
    return out;
}

std::vector<PiecePoint> Points(std::span<const PiecePoint> shape) {
    return {shape.begin(), shape.end()};
}

QRgb PictureAt(TangramBoard& b, int x, int y) {
    return b.picture().pixel(x, y);
}

TEST_F(TangramAppTest, PointingAtAPieceShowsWhetherItMovesOrTurns) {
    ASSERT_TRUE(Start());
    struct Case {
        const char* where;
        QPoint canvas;
        int cursor;
        int hit;
    };
    const Case cases[] = {
        {"inside the small triangle", {243, 290}, IDC_MOVE, HIT_TRIANGLE},
        {"near its apex, inside", {243, 268}, IDC_ROTATE, HIT_TRIANGLE},
        {"near a vertex but outside every piece", {190, 120}, IDC_PEN, HIT_CANVAS},
        {"the square", {288, 250}, IDC_MOVE, HIT_QUADRILATERAL},
        {"empty canvas in paint mode", {50, 50}, IDC_PEN, HIT_CANVAS},
        {"the spray panel", {650 - 10, 380 - 10}, IDC_SPRAY, HIT_SPRAYS},
        {"the fill button", {680 - 10, 245 - 10}, IDC_FILL, HIT_FILL_BUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Move(OnCanvas(c.canvas.x(), c.canvas.y()));
        EXPECT_EQ(dialog()->cursorId(), c.cursor);
        EXPECT_EQ(board().hitArea(), c.hit);
    }
}

TEST_F(TangramAppTest, DraggedPiecesStopAtTheLastFreePointOfThePath) {
    ASSERT_TRUE(Start());
    const CTangramPiece& small = board().pieces().triangles[2];
    // Down out of the square, free all the way.
    Drag(OnCanvas(243, 290), {OnCanvas(243, 340), OnCanvas(243, 390)});
    ASSERT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 100));

    // A jump of 120 up into the square stops where it fits again: its start
    // place; the ghost shows where the mouse wanted it.
    Press(OnCanvas(243, 390));
    Move(OnCanvas(243, 270));
    EXPECT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 0));
    EXPECT_EQ(Points(board().pieces().triangleGhost().vertices()), Shifted(StartShape(2), 0, -20));
    Release(OnCanvas(243, 270));
    EXPECT_EQ(board().selectedPiece(), -1);

    // 20 below it, a jump of 120 up: the 100 points nearest the mouse all
    // collide, so it stays.
    Drag(OnCanvas(243, 290), {OnCanvas(243, 310)});
    ASSERT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 20));
    Drag(OnCanvas(243, 310), {OnCanvas(243, 190)});
    EXPECT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 20));

    // The right button moves nothing.
    Drag(OnCanvas(243, 310), {OnCanvas(243, 380)}, Qt::RightButton);
    EXPECT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 20));
}

TEST_F(TangramAppTest, APieceTurnsAboutItsCentreByAVertex) {
    ASSERT_TRUE(Start());
    CTangramPiece& small = board().pieces().triangles[2];
    Drag(OnCanvas(243, 290), {OnCanvas(243, 340), OnCanvas(243, 390)});
    ASSERT_EQ(small.centroid(), (PiecePoint{243, 391}));
    // By the apex (above the centre) round to the right of the centre: a
    // quarter turn clockwise would take a corner over the canvas's lower
    // edge, so it is not taken.
    const std::vector<PiecePoint> before = Points(small.vertices());
    Press(OnCanvas(243, 368));
    EXPECT_EQ(board().action(), ACTION_ROTATE);
    Move(OnCanvas(270, 391));
    Release(OnCanvas(270, 391));
    EXPECT_EQ(Points(small.vertices()), before);
    EXPECT_EQ(small.angle(), 0);

    // 20 higher it fits: snapped to the right angle about the same centre.
    Drag(OnCanvas(243, 391), {OnCanvas(243, 371)});
    ASSERT_EQ(small.centroid(), (PiecePoint{243, 371}));
    Press(OnCanvas(243, 348));
    Move(OnCanvas(270, 371));
    Release(OnCanvas(270, 371));
    EXPECT_DOUBLE_EQ(small.angle(), std::numbers::pi / 2);
    EXPECT_EQ(small.vertices()[2], (PiecePoint{273, 371}));
    EXPECT_EQ(small.centroid(), (PiecePoint{243, 371}));
}

TEST_F(TangramAppTest, PenStrokesUndoRedoAndErase) {
    ASSERT_TRUE(Start());
    const QRgb canvas = kCanvasColour;
    EXPECT_FALSE(dialog()->button(IDC_UNDO)->isEnabled());
    Drag(OnCanvas(50, 50), {OnCanvas(80, 50), OnCanvas(100, 50)});
    EXPECT_EQ(PictureAt(board(), 70, 50), qRgb(255, 0, 0));
    EXPECT_EQ(PictureAt(board(), 70, 60), canvas);
    EXPECT_TRUE(dialog()->button(IDC_UNDO)->isEnabled());
    EXPECT_FALSE(dialog()->button(IDC_RETURN)->isEnabled());

    ClickButton(IDC_UNDO);
    EXPECT_EQ(PictureAt(board(), 70, 50), canvas);
    EXPECT_TRUE(dialog()->button(IDC_RETURN)->isEnabled());
    ClickButton(IDC_RETURN);
    EXPECT_EQ(PictureAt(board(), 70, 50), qRgb(255, 0, 0));

    // The right button paints blue and leaves the buttons as they are.
    Drag(OnCanvas(50, 100), {OnCanvas(100, 100)}, Qt::RightButton);
    EXPECT_EQ(PictureAt(board(), 70, 100), qRgb(0, 0, 255));
    EXPECT_TRUE(dialog()->button(IDC_UNDO)->isEnabled());

    // Erase asks; No keeps the picture, Yes clears it.
    answers = {platform::BoxNo};
    ClickButton(IDC_ERASE);
    EXPECT_EQ(PictureAt(board(), 70, 100), qRgb(0, 0, 255));
    answers = {platform::BoxYes};
    ClickButton(IDC_ERASE);
    EXPECT_EQ(PictureAt(board(), 70, 100), canvas);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>(
                              2, "ペイントしたものをすべてけします。\nよろしいですか？")));
    ClickButton(IDC_UNDO);
    EXPECT_EQ(PictureAt(board(), 70, 100), qRgb(0, 0, 255));
}

TEST_F(TangramAppTest, PenSizesSpraysFillAndColouredPieces) {
    ASSERT_TRUE(Start());
    // The widest pen: a dot of 20 by 20.
    Click(QPoint(608 + 27 * 4 + 13, 305));
    EXPECT_EQ(board().penWidth(), 21);
    Click(OnCanvas(100, 100));
    EXPECT_EQ(PictureAt(board(), 100 - 9, 100), qRgb(255, 0, 0));
    EXPECT_EQ(PictureAt(board(), 100 - 12, 100), kCanvasColour);
    // Between the items: no pen size, the width stays.
    Click(QPoint(604, 305));
    EXPECT_EQ(board().penSizeIndex(), -1);
    EXPECT_EQ(board().penWidth(), 21);

    // The first chip (white) for the left button.
    Click(QPoint(610, 18));
    EXPECT_EQ(board().leftColour(), PaletteRgb(255, 255, 255));

    // A spray sprays while held.
    Click(QPoint(608 + 22, 344 + 22));
    EXPECT_EQ(board().action(), ACTION_SPRAY);
    Press(OnCanvas(300, 380));
    EXPECT_TRUE(dialog()->sprayTimerActive());
    QTest::qWait(200);
    Release(OnCanvas(300, 380));
    EXPECT_FALSE(dialog()->sprayTimerActive());
    int sprayed = 0;
    for (int y = 370; y <= 390; ++y)
        for (int x = 290; x <= 310; ++x)
            sprayed += PictureAt(board(), x, y) == qRgb(255, 255, 255);
    EXPECT_GT(sprayed, 0);

    // Fill mode: the right colour (blue) fills the canvas around the
    // pieces, and a piece takes the left colour with the complement frame.
    Click(QPoint(680, 245));
    EXPECT_TRUE(board().fillMode());
    Click(OnCanvas(20, 20), Qt::RightButton);
    EXPECT_EQ(PictureAt(board(), 20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(PictureAt(board(), 570, 420), qRgb(0, 0, 255));
    Click(OnCanvas(243, 290));
    EXPECT_EQ(board().pieces().triangles[2].fillColor(), PaletteRgb(255, 255, 255));
    Click(QPoint(680, 245));
    EXPECT_FALSE(board().fillMode());
}

TEST_F(TangramAppTest, TheNextPageButtonWalksThePalettePages) {
    ASSERT_TRUE(Start());
    const auto chipsShow = [this](int first) {
        for (int i = 0; i < 29; ++i)
            if (board().chips()[i].GetFillColor() != ToPaletteColour(board().palette()[first + i]))
                return false;
        return true;
    };
    ASSERT_TRUE(chipsShow(225));
    const int pages[] = {58, 116, 174};
    for (int first : pages) {
        ClickButton(IDC_NEXT_PAGE);
        EXPECT_TRUE(chipsShow(first)) << first;
    }
    ClickButton(IDC_NEXT_PAGE);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(board().chips()[i].GetFillColor(), ToPaletteColour(FixedChipPage()[i])) << i;
    ClickButton(IDC_NEXT_PAGE);
    EXPECT_TRUE(chipsShow(58));
    EXPECT_EQ(board().chips()[29].GetFillColor(), ToPaletteColour(board().palette()[254]));
}

TEST_F(TangramAppTest, EnterEscapeAndF1DoNothingAndQuitAsks) {
    ASSERT_TRUE(Start());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F1}) {
        QTest::keyClick(dialog(), key);
        QTest::keyClick(dialog()->titleField(), key);
    }
    QTest::qWait(50);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_TRUE(boxes.empty());

    answers = {platform::BoxNo};
    ClickButton(IDC_QUIT);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"タングラムをおわります。"}));
    answers = {platform::BoxYes};
    ClickButton(IDC_QUIT);
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(TangramAppTest, TheWindowMenuGreysMinimiseUnlessTheIniAllowsIt) {
    for (const char* ini : {"", "[WINDOW]\nMINIMIZE=1\n"}) {
        SCOPED_TRACE(ini);
        ASSERT_TRUE(Start(ini));
        const bool allowed = *ini != '\0';
        EXPECT_EQ(dialog()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), allowed);
        const QList<QAction*> items = dialog()->systemMenu()->actions();
        ASSERT_GE(items.size(), 3);
        EXPECT_EQ(items[0]->isEnabled(), allowed);
        EXPECT_FALSE(items[1]->isEnabled());
        EXPECT_FALSE(items[2]->isEnabled());
        EXPECT_EQ(items.back()->text(), QStringLiteral("タングラム のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        dialog()->m_bCloseRequested = 1;
        dialog()->close();
        app->ExitInstance();
        app.reset();
    }
}

} // namespace
} // namespace simulations::tangram::test_support
