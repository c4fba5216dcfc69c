/*
 * Drives the tangram dialog with mouse, keys and buttons and checks the board, the saved files and
 * the message boxes that result. Tests set answers before the click that raises a question and
 * compare BoxTexts afterwards, clearing boxes where earlier texts would be in the way. Points made
 * by OnCanvas count from the canvas corner, bare QPoints from the dialog's. The file tests read
 * and patch bytes at the offsets tangram_file.cpp writes, and the last test starts the program as
 * a process of its own.
 */
#include "simulations/common/testing/program_process.h"
#include "simulations/geometry/tangram/tests/tangram_fixture.h"

#include "simulations/common/bmp.h"

#include "platform/testing/posted_events.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>

namespace simulations::tangram::test_support {
namespace {

using platform::test_support::servePostedEvents;

// A copy moved by (dx, dy); with StartShape it tells where a dragged piece should be.
std::vector<PiecePoint> Shifted(std::span<const PiecePoint> shape, int dx, int dy) {
    std::vector<PiecePoint> out;
    for (const PiecePoint& p : shape)
        out.push_back({p.x + dx, p.y + dy});
    return out;
}

// A span has no equality of its own, and a copy also keeps the old vertices once the piece moves.
std::vector<PiecePoint> Points(std::span<const PiecePoint> shape) {
    return {shape.begin(), shape.end()};
}

// Reads the painted picture alone. The pieces are not in it, so the canvas colour is found even
// under a piece.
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
    // The last two cases are given in dialog coordinates less 10, the canvas corner's place in the
    // dialog, as OnCanvas adds it again.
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
        // The apex case is inside the triangle as well as near a vertex: the turn cursor wins
        // there, while near a vertex outside every piece the pen stays.
        EXPECT_EQ(dialog()->cursorId(), c.cursor);
        EXPECT_EQ(board().hitArea(), c.hit);
    }
}

TEST_F(TangramAppTest, DraggedPiecesStopAtTheLastFreePointOfThePath) {
    ASSERT_TRUE(Start());
    // A reference, so each check below sees the piece where it now is.
    const CTangramPiece& small = board().pieces().triangles[2];
    // Down out of the square, free all the way.
    Drag(OnCanvas(243, 290), {OnCanvas(243, 340), OnCanvas(243, 390)});
    ASSERT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 100));

    // A jump of 120 up into the square stops where it fits again: its start
    // place; the ghost shows where the mouse wanted it.
    Press(OnCanvas(243, 390));
    // The piece stands 100 below its start and is asked for 120 up, so the wish is 20 above the
    // start; the points are tried from the mouse's end back, and the start is the first that fits.
    Move(OnCanvas(243, 270));
    EXPECT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 0));
    EXPECT_EQ(Points(board().pieces().triangleGhost().vertices()), Shifted(StartShape(2), 0, -20));
    Release(OnCanvas(243, 270));
    EXPECT_EQ(board().selectedPiece(), -1);

    // 20 below it, a jump of 120 up: the 100 points nearest the mouse all
    // collide, so it stays.
    Drag(OnCanvas(243, 290), {OnCanvas(243, 310)});
    ASSERT_EQ(Points(small.vertices()), Shifted(StartShape(2), 0, 20));
    // From 20 below, 120 up asks for 100 above the start. Offsets -100 to -1 are the 100 points
    // tried; the start itself would be the next, so it is not reached.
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
    // 23 above the centre, near enough to the apex to turn the piece instead of moving it.
    Press(OnCanvas(243, 368));
    EXPECT_EQ(board().action(), ACTION_ROTATE);
    Move(OnCanvas(270, 391));
    Release(OnCanvas(270, 391));
    EXPECT_EQ(Points(small.vertices()), before);
    // A refused turn must leave the angle as well, or vertices and angle would no longer agree.
    EXPECT_EQ(small.angle(), 0);

    // 20 higher it fits: snapped to the right angle about the same centre.
    Drag(OnCanvas(243, 391), {OnCanvas(243, 371)});
    ASSERT_EQ(small.centroid(), (PiecePoint{243, 371}));
    Press(OnCanvas(243, 348));
    // Only the direction from the centre counts: the mouse ends 27 to the right of it, the vertex
    // 30.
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
    // Two steps along y 50: (70, 50) lies on the line, (70, 60) well beside it.
    Drag(OnCanvas(50, 50), {OnCanvas(80, 50), OnCanvas(100, 50)});
    EXPECT_EQ(PictureAt(board(), 70, 50), qRgb(255, 0, 0));
    EXPECT_EQ(PictureAt(board(), 70, 60), canvas);
    EXPECT_TRUE(dialog()->button(IDC_UNDO)->isEnabled());
    // Nothing has been undone yet, so there is nothing to bring back.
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
    // An erase is a step like a stroke: undo brings the painted picture back.
    ClickButton(IDC_UNDO);
    EXPECT_EQ(PictureAt(board(), 70, 100), qRgb(0, 0, 255));
}

TEST_F(TangramAppTest, PenSizesSpraysFillAndColouredPieces) {
    ASSERT_TRUE(Start());
    // The widest pen: a dot of 20 by 20.
    Click(QPoint(608 + 27 * 4 + 13, 305));
    // The item clicked is the fifth: the items start at x 608, are 27 wide, and 13 more is the
    // middle of one.
    EXPECT_EQ(board().penWidth(), 21);
    Click(OnCanvas(100, 100));
    // Nine pixels left of the centre belong to the dot, twelve do not, which holds the width to
    // about 20.
    EXPECT_EQ(PictureAt(board(), 100 - 9, 100), qRgb(255, 0, 0));
    EXPECT_EQ(PictureAt(board(), 100 - 12, 100), kCanvasColour);
    // Between the items: no pen size, the width stays.
    Click(QPoint(604, 305));
    // x 604 is left of the first item at 608: the mark goes, the pen in use does not.
    EXPECT_EQ(board().penSizeIndex(), -1);
    EXPECT_EQ(board().penWidth(), 21);

    // The first chip (white) for the left button.
    Click(QPoint(610, 18));
    EXPECT_EQ(board().leftColour(), PaletteRgb(255, 255, 255));

    // A spray sprays while held.
    Click(QPoint(608 + 22, 344 + 22));
    EXPECT_EQ(board().action(), ACTION_SPRAY);
    // Counts the white dots in the 21 by 21 pixels around (300, 380). White works for this because
    // the canvas has another colour, so the count starts from 0.
    const auto sprayed = [&] {
        int dots = 0;
        for (int y = 370; y <= 390; ++y)
            for (int x = 290; x <= 310; ++x)
                dots += PictureAt(board(), x, y) == qRgb(255, 255, 255);
        return dots;
    };
    Press(OnCanvas(300, 380));
    EXPECT_TRUE(dialog()->sprayTimerActive());
    // The spray timer's ticks put the dots.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sprayed() > 0; }, 10000));
    Release(OnCanvas(300, 380));
    // The timer's ticks are what sprays: with it stopped nothing more comes.
    EXPECT_FALSE(dialog()->sprayTimerActive()) << "the spray goes on after the release";
    const int dots = sprayed();
    // A tick still in the queue would paint here, so the count is compared only after the queue
    // has run.
    ASSERT_TRUE(servePostedEvents());
    EXPECT_EQ(sprayed(), dots) << "nothing sprayed after the release";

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
    // Set the variable to a folder to get a picture of the dialog; nothing is checked here and
    // without it nothing is written.
    if (const char* dir = std::getenv("TANGRAM_SCREENSHOT_DIR"))
        dialog()->grab().save(QString::fromLocal8Bit(dir) + "/tangram-painted.png");
}

TEST_F(TangramAppTest, TheNextPageButtonWalksThePalettePages) {
    ASSERT_TRUE(Start());
    // True when chips 0 to 28 show 29 palette entries in a row from first on.
    const auto chipsShow = [this](int first) {
        for (int i = 0; i < 29; ++i)
            if (board().chips()[i].GetFillColor() != ToPaletteColour(board().palette()[first + i]))
                return false;
        return true;
    };
    ASSERT_TRUE(chipsShow(225));
    // The pages start 58 apart but show 29 entries: 58 to 86, 116 to 144, 174 to 202.
    const int pages[] = {58, 116, 174};
    for (int first : pages) {
        ClickButton(IDC_NEXT_PAGE);
        EXPECT_TRUE(chipsShow(first)) << first;
    }
    ClickButton(IDC_NEXT_PAGE);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(board().chips()[i].GetFillColor(), ToPaletteColour(FixedChipPage()[i])) << i;
    ClickButton(IDC_NEXT_PAGE);
    // After the fixed page the walk goes on at 58; the page from 225, shown at the start, is not
    // the one that follows.
    EXPECT_TRUE(chipsShow(58));
    // Chip 29 does not turn with the pages: it shows entry 254, where page 58 would give 87.
    EXPECT_EQ(board().chips()[29].GetFillColor(), ToPaletteColour(board().palette()[254]));
}

TEST_F(TangramAppTest, EnterEscapeAndF1DoNothingAndQuitAsks) {
    ASSERT_TRUE(Start());
    // In a QDialog Enter presses the default button and Escape closes, unless the program stops
    // them; they are sent to the dialog and to the text field, as a key goes to the widget with
    // the focus first.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_F1}) {
        QTest::keyClick(dialog(), key);
        QTest::keyClick(dialog()->titleField(), key);
    }
    // A close or a box the keys queued would have come by now.
    ASSERT_TRUE(servePostedEvents());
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
        // The next round calls Start again, so this run is closed and dropped first.
        dialog()->m_bCloseRequested = 1;
        dialog()->close();
        app->ExitInstance();
        app.reset();
    }
}

} // namespace
} // namespace simulations::tangram::test_support

namespace simulations::tangram::test_support {
namespace {

using platform::test_support::servePostedEvents;
using simulations::common::test_support::CloseRequestInFileDialog;
using simulations::common::test_support::SendFromOutside;

// A file that cannot be opened gives an empty vector. Check the size before going on with U32,
// which does not test its offset.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The stream is a temporary, closed at the end of the statement, so the program can open the
// finished file at once. An existing file is replaced.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
// at throws when the offset is past the end, so a wrong patch stops the test instead of writing
// beyond the data.
void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        d.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// What the file keeps of a piece, compared exactly: the angle too must come back unrounded.
struct PiecePlace {
    std::vector<PiecePoint> vertices;
    ColorRef colour;
    double angle;
    friend bool operator==(const PiecePlace&, const PiecePlace&) = default;
};
// Copies, so that a later move of the pieces leaves the list as it was.
std::vector<PiecePlace> Places(TangramPieces& pieces) {
    std::vector<PiecePlace> out;
    for (int index : kPieceOrder) {
        const CTangramPiece& p = pieces.Piece(index);
        out.push_back({Points(p.vertices()), p.fillColor(), p.angle()});
    }
    return out;
}

TEST_F(TangramAppTest, WorkInProgressSavesToTheByteAndComesBack) {
    ASSERT_TRUE(Start());
    SetFields(QStringLiteral("sankaku"), QStringLiteral("taro"));
    // A stroke, a coloured piece, a moved and a turned one.
    Drag(OnCanvas(40, 40), {OnCanvas(60, 40)});
    Click(QPoint(680, 245));               // fill mode
    Click(OnCanvas(288, 150));             // piece 0 takes red
    Click(QPoint(680, 245));               // fill mode off
    Click(QPoint(608 + 27 * 2 + 13, 305)); // back to the pen
    // The centre started at y 291 and goes down 81 to 372, so the apex can be pressed at 348 and
    // the piece turned as in APieceTurnsAboutItsCentreByAVertex.
    Drag(OnCanvas(243, 290), {OnCanvas(243, 340), OnCanvas(243, 371)});
    Press(OnCanvas(243, 348));
    Move(OnCanvas(270, 371));
    Release(OnCanvas(270, 371));
    const std::vector<PiecePlace> saved = Places(board().pieces());
    // A ColorRef has red in its low byte, so 255 is pure red.
    ASSERT_EQ(saved[0].colour, 255u); // the left colour at the start, red
    ASSERT_NE(saved[2].angle, 0);

    QString preset;
    SaveAs(QStringLiteral("work.dat"), &preset);
    EXPECT_EQ(preset, QStringLiteral("taro(sankaku)"));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ファイルにほぞんしました。"}));
    EXPECT_EQ(boxes.back().icon, platform::BoxIcon::Information);
    const std::vector<std::uint8_t> file = ReadBytes(work.file("work.dat"));
    // 3 for "tam", 1078 for headers and table, 260352 pixels, 268 for the pieces and 90 for the
    // two texts.
    ASSERT_EQ(file.size(), 261791u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "tamBM");
    // The 3 skips "tam"; the rest are the bitmap's own offsets for width, height and the start of
    // the pixels.
    EXPECT_EQ(U32(file, 3 + 18), 576u);
    EXPECT_EQ(U32(file, 3 + 22), 452u);
    EXPECT_EQ(U32(file, 3 + 10), 1078u);
    EXPECT_EQ(std::string(file.end() - 30, file.end()), "taro" + std::string(26, ' '));
    // Piece 0's record follows the picture: its colour first.
    EXPECT_EQ(U32(file, 261433), 255u);

    // Everything changes; the file brings it back.
    answers = {platform::BoxYes, platform::BoxYes};
    ClickButton(IDC_RESET);
    ClickButton(IDC_ERASE);
    SetFields(QStringLiteral("other"), QStringLiteral("hanako"));
    ASSERT_NE(Places(board().pieces()), saved);
    boxes.clear();
    OpenFile(QStringLiteral("work.dat"));
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "げんざいのがめんをもとにもどすことができません。\n\nよろしいですか？"}));
    EXPECT_EQ(Places(board().pieces()), saved);
    EXPECT_EQ(dialog()->titleField()->text(), QStringLiteral("sankaku"));
    // The 26 spaces of padding in the file do not reach the field.
    EXPECT_EQ(dialog()->nameField()->text(), QStringLiteral("taro"));
    EXPECT_EQ(PictureAt(board(), 50, 40), qRgb(255, 0, 0)) << "the stroke";
    EXPECT_EQ(PictureAt(board(), 288, 150), kCanvasColour) << "no piece in the picture";
    EXPECT_FALSE(dialog()->button(IDC_UNDO)->isEnabled());
    EXPECT_FALSE(dialog()->button(IDC_RETURN)->isEnabled());

    // The extension is compared without regard to case when opening.
    std::filesystem::copy_file(work.file("work.dat"), work.file("W.DAT"));
    // W.DAT is a copy because saving refuses capitals in the extension.
    ClickButton(IDC_RESET);
    OpenFile(QStringLiteral("W.DAT"));
    EXPECT_EQ(Places(board().pieces()), saved);
}

TEST_F(TangramAppTest, TheSuggestedNameIsNameAndTitleWithoutSpaces) {
    ASSERT_TRUE(Start());
    struct Case {
        QString title, name, suggested;
    };
    // A title longer than 30 bytes of code page 932 is cut to at most that and gets three dots;
    // spaces are dropped.
    const Case cases[] = {
        {QStringLiteral("san kaku"), QStringLiteral("ta ro"), QStringLiteral("taro(sankaku)")},
        {QString(40, 'a'), QStringLiteral("taro"), "taro(" + QString(30, 'a') + "...)"},
        // 15 double-byte characters and one more: cut after the 15th.
        {QString(16, QChar(0x3042)), QStringLiteral("x"),
         "x(" + QString(15, QChar(0x3042)) + "...)"},
    };
    for (const Case& c : cases) {
        SetFields(c.title, c.name);
        QString preset;
        SaveAs(QString(), &preset); // cancelled
        EXPECT_EQ(preset, c.suggested);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TangramAppTest, PicturesAndPuzzlesHaveTheirSizesAndOtherNamesFail) {
    ASSERT_TRUE(Start());
    // The picture alone takes 1078 + 576 * 452 = 261430 bytes; the puzzle adds 268 for the pieces
    // and 90 for the texts.
    const std::pair<const char*, std::uintmax_t> kinds[] = {{"a.bmp", 261430}, {"a.pzl", 261788}};
    for (const auto& [name, size] : kinds) {
        SaveAs(QString::fromUtf8(name));
        ASSERT_TRUE(std::filesystem::exists(work.file(name))) << name;
        EXPECT_EQ(std::filesystem::file_size(work.file(name)), size) << name;
    }
    // The picture holds the pieces: white faces, black outlines; the
    // strip below the canvas is white.
    const std::vector<std::uint8_t> bmp = ReadBytes(work.file("a.bmp"));
    const auto pixel = [&](int x, int y) { // top row 0
        // The bottom row comes first, hence 451 - y; the table starts at 54 with 4 bytes an entry
        // in the order blue, green, red.
        const std::uint8_t index = bmp[1078 + static_cast<std::size_t>(451 - y) * 576 + x];
        return std::array<int, 3>{bmp[54 + 4 * index + 2], bmp[54 + 4 * index + 1],
                                  bmp[54 + 4 * index]};
    };
    EXPECT_EQ(pixel(288, 150), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(20, 20), (std::array<int, 3>{250, 240, 200}));
    EXPECT_EQ(pixel(570, 450), (std::array<int, 3>{255, 255, 255}));

    // Names the program does not know (the extension compared with case)
    // write nothing and say so.
    boxes.clear();
    for (const char* name : {"x.txt", "X.BMP"}) {
        SaveAs(QString::fromUtf8(name));
        EXPECT_FALSE(std::filesystem::exists(work.file(name))) << name;
    }
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>(2, "ファイルにほぞんできませんでした。")));

    // A cancelled dialog ends the command without a word.
    boxes.clear();
    SaveAs(QString());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TangramAppTest, APictureIsTiledAndItsNameFillsTheFields) {
    ASSERT_TRUE(Start());
    std::vector<std::uint8_t> indices(100 * 100, 1);
    for (int i = 0; i < 100; ++i)
        indices[i] = 2; // the top row
    const std::vector<std::uint32_t> colours = {0xFF000000u, 0xFF00FF00u, 0xFFFF0000u};
    WriteBytes(work.file("taro(sankaku).bmp"), common::EncodeRle8Bmp(100, 100, indices, colours));
    OpenFile(QStringLiteral("taro(sankaku).bmp"));
    EXPECT_EQ(dialog()->nameField()->text(), QStringLiteral("taro"));
    EXPECT_EQ(dialog()->titleField()->text(), QStringLiteral("sankaku"));
    // The tiles repeat every 100 pixels both ways, so the rows at 0, 100 and 400 are each a tile's
    // red top row.
    for (int x : {0, 100, 500})
        for (int y : {0, 100, 400})
            EXPECT_EQ(PictureAt(board(), x + 1, y), qRgb(255, 0, 0)) << x << "," << y;
    // The last canvas pixel: 431 is row 31 of a tile, which is green, and the tiles are cut off at
    // the edge.
    EXPECT_EQ(PictureAt(board(), 575, 431), qRgb(0, 255, 0));
    EXPECT_FALSE(board().puzzleLoaded());
}

TEST_F(TangramAppTest, BrokenFilesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(Start());
    SaveAs(QStringLiteral("good.dat"));
    SaveAs(QStringLiteral("good.pzl"));
    const std::vector<std::uint8_t> dat = ReadBytes(work.file("good.dat"));
    const std::vector<std::uint8_t> pzl = ReadBytes(work.file("good.pzl"));
    std::vector<std::uint8_t> wide = dat;
    Put32(wide, 3 + 18, 100000);
    std::vector<std::uint8_t> noMagic = dat;
    noMagic[0] = 'x';
    // All of the picture, 261430 bytes, and 70 of the 358 that must follow.
    const std::vector<std::uint8_t> cutPuzzle(pzl.begin(), pzl.begin() + 261500);
    std::vector<std::uint8_t> flat =
        common::EncodeRle8Bmp(4, 4, std::vector<std::uint8_t>(16), std::vector<std::uint32_t>{0});
    std::vector<std::uint8_t> topDown = flat;
    // The copy for topdown.bmp is taken before this, so only flat.bmp has the height 0; the height
    // is at offset 22.
    Put32(flat, 22, 0);
    Put32(topDown, 22, static_cast<std::uint32_t>(-4));
    const std::pair<const char*, const std::vector<std::uint8_t>*> files[] = {
        {"wide.dat", &wide},
        {"nomagic.dat", &noMagic},
        {"cut.pzl", &cutPuzzle},
        {"flat.bmp", &flat},
        {"topdown.bmp", &topDown}};

    // Paint and a moved piece first: on an untouched board a load that reset it would go
    // unnoticed.
    Drag(OnCanvas(40, 40), {OnCanvas(60, 40)});
    Drag(OnCanvas(243, 290), {OnCanvas(243, 340)});
    const std::vector<PiecePlace> before = Places(board().pieces());
    // A copy with its own pixels, so painting on the board cannot change it.
    const QImage picture = board().picture().copy();
    boxes.clear();
    for (const auto& [name, bytes] : files) {
        WriteBytes(work.file(name), *bytes);
        answers.clear();
        OpenFile(QString::fromUtf8(name));
        EXPECT_EQ(Places(board().pieces()), before) << name;
        EXPECT_TRUE(board().picture() == picture) << name;
        EXPECT_FALSE(board().puzzleLoaded()) << name;
    }
    // Leaves out the question asked before opening; the texts left follow the order of files, and
    // only the file without "tam" gets the longer one.
    std::vector<std::string> said;
    for (const std::string& text : BoxTexts())
        if (text.find("よろしいですか") == std::string::npos)
            said.push_back(text);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "このファイルはひらけません。",
                        "このファイルはひらけません。\nタングラムのデータファイルではありません。",
                        "このファイルはひらけません。", "このファイルはひらけません。",
                        "このファイルはひらけません。"}));
}

TEST_F(TangramAppTest, APuzzleShowsTheSilhouetteAndScattersThePieces) {
    ASSERT_TRUE(Start());
    SaveAs(QStringLiteral("square.pzl"));
    OpenFile(QStringLiteral("square.pzl"));
    ASSERT_TRUE(board().puzzleLoaded());
    EXPECT_EQ(PictureAt(board(), 288, 150), qRgb(0, 0, 0)) << "the silhouette";
    EXPECT_EQ(board().silhouette().pixel(288, 150), qRgb(0, 0, 0));
    EXPECT_EQ(board().silhouette().pixel(20, 20), qRgb(255, 255, 255));

    // The triangles lie on five different slots, never the middle one nor
    // the last; the pieces are white again, at angle 0.
    const std::array<PiecePoint, 9> places = TangramPieces::ScatterSlots();
    std::set<int> used;
    for (int i = 0; i < kTriangleCount; ++i) {
        const PiecePoint c = board().pieces().triangles[i].centroid();
        const auto at = std::find(places.begin(), places.end(), c);
        // Ends the test before an iterator past the last slot is counted as one.
        ASSERT_NE(at, places.end()) << i;
        used.insert(static_cast<int>(at - places.begin()));
        EXPECT_EQ(board().pieces().triangles[i].fillColor(), kPaletteWhite);
    }
    // A set keeps a shared slot once, so two triangles on one place would make fewer than five.
    EXPECT_EQ(used.size(), 5u);
    EXPECT_FALSE(used.count(4) || used.count(8));
    const std::vector<PiecePlace> scattered = Places(board().pieces());

    // Erase keeps the silhouette; Reset goes back to the scattered places.
    Drag(OnCanvas(40, 40), {OnCanvas(60, 40)});
    const PiecePoint first = places[*used.begin()];
    // A triangle's centre lies on its slot, so pressing there picks the piece up to move it.
    Drag(OnCanvas(first.x, first.y), {OnCanvas(first.x, first.y + 20)});
    ASSERT_NE(Places(board().pieces()), scattered);
    answers = {platform::BoxYes, platform::BoxYes};
    boxes.clear();
    ClickButton(IDC_ERASE);
    ClickButton(IDC_RESET);
    // Erase asks in other words while a puzzle is loaded than in PenStrokesUndoRedoAndErase.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "ペイントしたものをすべてけします．よろしいですか？",
                              "三角形・四角形をもとのじょうたいにもどします。\nよろしいですか？"}));
    EXPECT_EQ(PictureAt(board(), 50, 40), kCanvasColour);
    EXPECT_EQ(PictureAt(board(), 288, 150), qRgb(0, 0, 0));
    EXPECT_EQ(Places(board().pieces()), scattered);

    // A picture opened afterwards ends the puzzle.
    SaveAs(QStringLiteral("p.bmp"));
    OpenFile(QStringLiteral("p.bmp"));
    EXPECT_FALSE(board().puzzleLoaded());
}

TEST_F(TangramAppTest, TheCloseRequestCancelsTheOpenDialogAndEndsWithoutTheQuestion) {
    ASSERT_TRUE(Start());
    const platform::WindowHandle handle = dialog()->directoryHandle();
    ASSERT_NE(handle, 0);
    for (const char* other : {"0", "0xCDCE"}) {
        EXPECT_EQ(SendFromOutside(handle, "0x040A", other), 0) << other;
        // A close the handler queued would have come by now.
        ASSERT_TRUE(servePostedEvents());
        EXPECT_TRUE(dialog()->isVisible()) << other;
    }
    // Made before the click, because ClickButton does not return until the open dialog has ended.
    const CloseRequestInFileDialog request(handle);
    answers = {platform::BoxYes};
    ClickButton(IDC_OPEN); // the open dialog's loop runs here
    EXPECT_TRUE(request.dialogSeen);
    // ClickButton may return before the close is carried out, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog()->isVisible(); }, 30000));
    EXPECT_EQ(request.sent, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "げんざいのがめんをもとにもどすことができません。\n\nよろしいですか？"}))
        << "no quit question";
}

} // namespace
} // namespace simulations::tangram::test_support

namespace simulations::tangram::test_support {
namespace {

TEST_F(TangramAppTest, MissingBitmapsEndTheStartWithAMessage) {
    // A folder without any resources stands in for the program's own.
    platform::test_support::TempDir empty;
    EXPECT_FALSE(Start(nullptr, common::ResourceModule(QString::fromStdString(empty.path()))));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"プログラムの画像が読み込めません。"}));
    EXPECT_EQ(app->mainDialog(), nullptr);
}

// The program itself, started as a pupil's launcher starts it.
class TangramProgramTest : public common::test_support::SimulationProgramTest {
protected:
    TangramProgramTest() : SimulationProgramTest("tangram", "タングラム") {}
};

TEST_F(TangramProgramTest, OneSimulationRunsAndAKilledOneLeavesNoLock) {
    // The whole rule is in the shared base class; only the settings file's name is given here.
    ExpectOneSimulationRule("Tangram.ini");
}

} // namespace
} // namespace simulations::tangram::test_support
