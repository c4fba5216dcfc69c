/*
 * Operates the running program as a user would, with clicks, keys, menus and file dialogs, and
 * checks the board, the screen's state, the pixels drawn, the sounds and the message boxes. In the
 * fixture's tests Start comes first; it makes the application inside the test process, and message
 * boxes are recorded and answered from a prepared list. Other tests send the close request from
 * outside or start the program as a process of its own. Anything that opens a modal dialog needs
 * its answer scheduled beforehand, because the dialog runs its own event loop.
 */
#include "simulations/common/testing/program_process.h"
#include "simulations/science/solvend/tests/solvend_fixture.h"

#include "simulations/science/solvend/tests/board_notation.h"
#include "simulations/science/solvend/view/solvend_strings.h"

#include "simulations/common/startup.h"

#include "platform/testing/file_dialog_input.h"
#include "platform/testing/posted_events.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

namespace simulations::solvend::test_support {
namespace {

using common::CRleBitmap;

// The 8 by 16 glyph (or 16 by 16 unit) of the read-out bitmap at srcX equals
// the window's pixels at (x, y).
bool ShowsGlyph(const QImage& window, int x, int y, int srcX, int width) {
    // A bitmap that does not load gives false as well, so an expected mismatch means something
    // only beside matches that succeeded.
    CRleBitmap glyphs;
    if (!glyphs.Load(common::ResourceModule(), IDB_READOUT))
        return false;
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < width; ++i)
            if (window.pixel(x + i, y + j) != glyphs.surface().pixel(srcX + i, j))
                return false;
    return true;
}

TEST_F(SolvendAppTest, TheOneLoopCircuitReadsItsCurrentInTheBalloon) {
    ASSERT_TRUE(Start());
    BuildOneLoop();
    // The boards are compared as text, so a failure prints both circuits and not just a cell
    // index.
    EXPECT_EQ(DescribeBoard(*screen().board()), DescribeBoard([] {
                  CCircuitBoard b;
                  LoadBoard(b, {". . . . .", ". ┌ S A ┐", ". │ . . │", ". └ B< R1 ┘"});
                  return b;
              }()));
    // The loop has ten parts, and picking up and putting down each of them makes twenty sounds.
    EXPECT_TRUE(sounds.playedIds().size() >= 20u);

    Click(kSwitchButton.toQRect().center());
    ASSERT_TRUE(screen().switchedOn()) << ::testing::PrintToString(BoxTexts());
    // The read-out is expected as soon as the circuit is on, with the mouse still on the switch
    // button and not on the ammeter.
    ASSERT_TRUE(screen().readOutShown());
    // The ammeter stands in column 3, row 1: the balloon 16 right of its left
    // edge and 18 above its top, room for four characters and the unit.
    EXPECT_EQ(screen().readOutRect(), QRect(192 + 16, 64 - 18, 8 * 4 + 32, 32));
    // ShowsGlyph compares whole pixel values, alpha included; in this format a pixel is opaque.
    const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The text starts 8 pixels in from the balloon's corner at (208, 46).
    const int x = 208 + 8, y = 46 + 8;
    // The digits stand 8 pixels apart in the bitmap, so 1 is at 8 and 5 at 40. The point follows
    // at 80, and the two units at 88 and 104 are 16 wide. The circuit gives 1.5 V / 10 ohms = 0.15
    // A.
    EXPECT_TRUE(ShowsGlyph(shown, x, y, 0, 8));          // 0
    EXPECT_TRUE(ShowsGlyph(shown, x + 8, y, 80, 8));     // .
    EXPECT_TRUE(ShowsGlyph(shown, x + 16, y, 8, 8));     // 1
    EXPECT_TRUE(ShowsGlyph(shown, x + 24, y, 40, 8));    // 5
    EXPECT_TRUE(ShowsGlyph(shown, x + 32, y, 88, 16));   // A
    EXPECT_FALSE(ShowsGlyph(shown, x + 32, y, 104, 16)); // not V
    // Saves a picture of the window for a person to look at, only when the variable names a
    // directory; the result of the test does not depend on it.
    if (const char* dir = std::getenv("SOLVEND_SCREENSHOT_DIR"))
        shown.save(QString::fromLocal8Bit(dir) + "/solvend-switched-on.png");

    // An empty cell, so the help line gives the general hint on reading meters.
    Move(CellPoint(6, 5));
    EXPECT_EQ(platform::cp932ToUtf8(LoadString(screen().statusText())),
              "電流計・電圧計をマウスで指すと値が表示されます。");

    // Any left click switches off; the balloon goes.
    const QImage before = screen().backBuffer().copy(208, 46, 64, 32);
    Click(CellPoint(7, 5));
    EXPECT_FALSE(screen().switchedOn());
    EXPECT_FALSE(screen().readOutShown());
    EXPECT_NE(screen().backBuffer().copy(208, 46, 64, 32), before);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SolvendAppTest, RefusedCircuitShowsTheAnalysersMessageAndStaysOff) {
    ASSERT_TRUE(Start());
    // The arguments are the row and column in the palette, then the column and row on the board.
    Place(5, 1, 2, 2); // a lone dry cell
    Click(kSwitchButton.toQRect().center());
    EXPECT_FALSE(screen().switchedOn());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(platform::cp932ToUtf8(boxes[0].caption), "電気回路ｼﾐｭﾚｰｼｮﾝ");
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::Ok);
}

TEST_F(SolvendAppTest, ClicksOnNothingAreRefusedAndCarriedPartsCanBeDropped) {
    ASSERT_TRUE(Start());
    // Drops the sounds made so far, so that the list below holds exactly those of the two clicks.
    sounds.clear();
    Click(CellPoint(3, 3));  // empty cell
    Click(QPoint(100, 460)); // the strip
    EXPECT_EQ(sounds.playedIds(), (std::vector<int>{IDSOUND_REFUSE, IDSOUND_REFUSE}));

    // Picked up from the board and dropped on the panel: gone.
    Place(7, 0, 3, 3);
    sounds.clear();
    Click(CellPoint(3, 3));
    EXPECT_TRUE(screen().carrying());
    // The cell is emptied on picking up, not on dropping, so letting go of the part elsewhere
    // needs no further change to the board.
    EXPECT_EQ(screen().board()->GetCode(3, 3), CODE_EMPTY);
    // While carried it does not follow the mouse into the strip.
    // (Above and below the help line, which changes with the mouse.)
    const auto strip = [this] {
        return std::pair(screen().backBuffer().copy(0, 448, 576, 2),
                         screen().backBuffer().copy(0, 475, 576, 5));
    };
    const auto before = strip();
    Move(QPoint(200, 470));
    EXPECT_TRUE(strip() == before);
    // Sixty pixels above the middle of the clear button, where the panel has nothing to press.
    Click(kClearButton.toQRect().center() + QPoint(0, -60)); // panel, not a button
    EXPECT_FALSE(screen().carrying());
    EXPECT_EQ(screen().board()->GetCode(3, 3), CODE_EMPTY);
    // Dropping on the panel is a valid way to get rid of a part: it sounds like the picking up and
    // not like a refusal.
    EXPECT_EQ(sounds.playedIds(), (std::vector<int>{IDSOUND_CLICK, IDSOUND_CLICK}));

    // Dropped onto an occupied cell, a part replaces the one there.
    Place(7, 0, 4, 4);
    Place(6, 0, 4, 4);
    EXPECT_EQ(screen().board()->GetCode(4, 4), CODE_VOLTMETER_H);
}

TEST_F(SolvendAppTest, RotatingADryCellChangesWhatThePaletteHandsOut) {
    ASSERT_TRUE(Start());
    Place(5, 1, 2, 2);
    EXPECT_EQ(screen().paletteCodeAt(PalettePoint(5, 0)), CODE_SWITCH_H);
    // Each right click is a quarter turn, and the fourth comes back to CODE_BATTERY_LEFT.
    const int expected[] = {CODE_BATTERY_UP, CODE_BATTERY_RIGHT, CODE_BATTERY_DOWN,
                            CODE_BATTERY_LEFT};
    // The other parts have two positions instead of four, so they follow the axis of the dry cell:
    // up and down both give the upright switch, voltmeter and resistor.
    const bool vertical[] = {true, false, true, false};
    for (int turn = 0; turn < 4; ++turn) {
        Click(CellPoint(2, 2), Qt::RightButton);
        EXPECT_EQ(screen().board()->GetCode(2, 2), expected[turn]);
        EXPECT_EQ(screen().paletteCodeAt(PalettePoint(5, 1)), expected[turn]);
        EXPECT_EQ(screen().paletteCodeAt(PalettePoint(5, 0)),
                  vertical[turn] ? CODE_SWITCH_V : CODE_SWITCH_H);
        EXPECT_EQ(screen().paletteCodeAt(PalettePoint(6, 0)),
                  vertical[turn] ? CODE_VOLTMETER_V : CODE_VOLTMETER_H);
        EXPECT_EQ(screen().paletteCodeAt(PalettePoint(8, 1)),
                  vertical[turn] ? CODE_RESISTOR40_V : CODE_RESISTOR40_H);
    }
    // A carried part turns with the right button too.
    Click(PalettePoint(7, 0));
    // After the fourth turn the palette hands out lying parts again, so this one is picked up as
    // CODE_RESISTOR10_H and a single right click stands it up.
    Click(CellPoint(5, 5), Qt::RightButton);
    EXPECT_EQ(screen().carriedCode(), CODE_RESISTOR10_V);
}

TEST_F(SolvendAppTest, SymbolsRedrawThePlacedPartsAndThePalette) {
    ASSERT_TRUE(Start());
    Place(7, 0, 2, 2);
    // Cells are 64 pixels square, so cell (2, 2) starts at (128, 128). The palette begins right of
    // the nine columns, at 9 * 64 = 576.
    const QImage cell = screen().backBuffer().copy(128, 128, 64, 64);
    const QImage palette = screen().backBuffer().copy(576, 0, 64, 288);
    Click(kSymbolsButton.toQRect().center());
    EXPECT_TRUE(screen().symbols());
    EXPECT_NE(screen().backBuffer().copy(128, 128, 64, 64), cell);
    EXPECT_NE(screen().backBuffer().copy(576, 0, 64, 288), palette);
    Click(kSymbolsButton.toQRect().center());
    // Switching back has to restore the very same pixels, so nothing of the symbols may remain in
    // the cell or the palette.
    EXPECT_EQ(screen().backBuffer().copy(128, 128, 64, 64), cell);
    EXPECT_EQ(screen().backBuffer().copy(576, 0, 64, 288), palette);

    // A carried part shows the tile of the bitmap in use, framed.
    const auto carried = [this] {
        Click(PalettePoint(7, 0));
        Move(CellPoint(4, 4));
        const QImage tile = screen().backBuffer().copy(256, 256, 64, 64);
        Click(kClearButton.toQRect().center() + QPoint(0, -60)); // dropped on the panel
        return tile;
    };
    const QImage picture = carried();
    // The frame is blue; this looks at its upper left corner, and the check on the symbol below at
    // the lower right one.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 255));
    Click(kSymbolsButton.toQRect().center());
    const QImage symbol = carried();
    EXPECT_NE(symbol, picture);
    EXPECT_EQ(symbol.pixel(63, 63), qRgb(0, 0, 255));
    Click(kSymbolsButton.toQRect().center());
    EXPECT_EQ(carried(), picture);
}

TEST_F(SolvendAppTest, ClearAndQuitAsk) {
    ASSERT_TRUE(Start());
    Place(7, 0, 2, 2);
    // The answers are used up in this order: the first click on the button is declined and the
    // resistor stays, the second is confirmed and the cell is emptied.
    answers = {platform::BoxNo, platform::BoxYes};
    Click(kClearButton.toQRect().center());
    EXPECT_EQ(screen().board()->GetCode(2, 2), CODE_RESISTOR10_H);
    Click(kClearButton.toQRect().center());
    EXPECT_EQ(screen().board()->GetCode(2, 2), CODE_EMPTY);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"画面を消しますか？", "画面を消しますか？"}));

    // The wait below ends at the first recorded box, so those from clearing the board have to go
    // first.
    boxes.clear();
    answers = {platform::BoxNo};
    Click(kQuitButton.toQRect().center());
    // The button queues the frame's close, which asks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 30000));
    EXPECT_TRUE(frame()->isVisible());
    ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"終了します。よろしいですか？"}));
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Question);

    // Set before the click, since the question is answered at once when it comes up during the
    // wait.
    answers = {platform::BoxYes};
    Click(kQuitButton.toQRect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 30000));
}

TEST_F(SolvendAppTest, StartupSwitches) {
    struct Case {
        const char* name;
        const char* ini;
        std::vector<const char*> args;
        bool frameless, onTop, minimize;
        int menuItems; // beyond the close item
    };
    // Only yes, in any of the spellings used here, turns a menu item on; 1 and true do not.
    // TOPMOST together with /TOP takes the frame away and overrides MINIMIZE, while /TOP alone
    // just keeps the window in front.
    const Case cases[] = {
        {"no INI", nullptr, {"solvend"}, false, false, false, 0},
        {"LOAD=YES", "[DATA]\nLOAD=YES\n", {"solvend"}, false, false, false, 1},
        {"LOAD=1, SAVE=true", "[DATA]\nLOAD=1\nSAVE=true\n", {"solvend"}, false, false, false, 0},
        {"both", "[DATA]\nSAVE=yes\nLOAD=Yes\n", {"solvend"}, false, false, false, 2},
        {"MINIMIZE", "[WINDOW]\nMINIMIZE=1\n", {"solvend"}, false, false, true, 0},
        {"/TOP", nullptr, {"solvend", "/TOP"}, false, true, false, 0},
        {"TOPMOST and /TOP",
         "[WINDOW]\nTOPMOST=1\nMINIMIZE=1\n",
         {"solvend", "/TOP"},
         true,
         true,
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with a null ini expects no file at all, so the one from the case before has to
        // go.
        std::filesystem::remove(work.file("Solvend.ini"));
        ASSERT_TRUE(Start(c.ini, c.args));
        const Qt::WindowFlags flags = frame()->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless);
        EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(view()->size(), QSize(640, 480));
        EXPECT_EQ(frame()->size(), QSize(640, 480));
        EXPECT_TRUE(app->holdsMutex());
        int items = 0;
        // Separators are actions too and would spoil the count.
        for (QAction* a : frame()->systemMenu()->actions())
            items += a->isSeparator() ? 0 : 1;
        EXPECT_EQ(items - 1, c.menuItems);
        if (c.menuItems == 1) {
            // The load item is the last one when saving is off; with both on, the save item comes
            // after it.
            EXPECT_EQ(frame()->systemMenu()->actions().last()->text(), "回路図の読み込み");
        }
        if (c.menuItems == 2) {
            EXPECT_EQ(frame()->systemMenu()->actions().last()->text(), "回路図の保存");
        }
        // Marks the close as requested, so the frame goes without the quit question. The instance
        // must then be ended and released, because the next case's Start needs the mutex that this
        // one holds.
        app->m_bCloseRequested = 1;
        frame()->close();
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(SolvendAppTest, OneSimulationAtATime) {
    ASSERT_TRUE(Start());
    // Lives in the same process as the fixture's application, which keeps the mutex for the whole
    // test.
    CSolvendApp second;
    const char* args[] = {"solvend"};
    EXPECT_FALSE(second.InitInstance(1, args)) << "another simulation holds the mutex";
    EXPECT_EQ(second.mainFrame(), nullptr);
    EXPECT_TRUE(boxes.empty()) << "and it ends without a word";
}

TEST_F(SolvendAppTest, AMissingBitmapIsToldAndEndsTheProgram) {
    platform::test_support::TempDir resources;
    // QFile::copy does not create directories, so the target has to exist first.
    ASSERT_TRUE(std::filesystem::create_directory(resources.file("rlefile")));
    for (int id : {105, 110, 111, 107}) { // 108 missing
        QFile from(QStringLiteral(":/res/rlefile/%1").arg(id));
        ASSERT_TRUE(
            from.copy(QString::fromStdString(resources.file("rlefile/" + std::to_string(id)))));
    }
    // Start is given this directory in place of the built-in resources. The other bitmaps were
    // copied completely, so the one left out is the sole cause of the failure.
    EXPECT_FALSE(Start(nullptr, {"solvend"},
                       common::ResourceModule(QString::fromStdString(resources.path()))));
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"リソースの読み込みに失敗しました。"}));
    // The bitmap failure ends the start before there is a main window.
    EXPECT_EQ(app->mainFrame(), nullptr);
}

// Types the name into the file dialog once it is open and presses Enter; a
// dialog that does not come within 30 s, or stays open as long, is
// cancelled, so a failing test ends. Each poll reschedules a copy of itself,
// so nothing outlives the last try.
struct FileDialogAnswer {
    QString name;
    // The timer copies the functor, so the flag is shared: whichever copy does the typing,
    // RunFileCommand sees it in its own pointer.
    std::shared_ptr<bool> typed;
    // Travels with the copies, since it is raised before the next one is made. At 50 ms a poll,
    // 600 tries are the 30 seconds.
    int tries = 0;

    void operator()() {
        // Gives null when there is no modal window and also when it is something other than a file
        // dialog, so the polling goes on in both cases.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++tries < 600)
                QTimer::singleShot(50, *this);
            return;
        }
        // A failed assertion leaves this function with typed still false, so the wait in
        // RunFileCommand fails as well and does not take the name as entered.
        ASSERT_TRUE(platform::test_support::typeIntoFileDialog(*dialog, name));
        *typed = true;
        // With the dialog as its context object the timer is dropped when the dialog is destroyed,
        // so the lambda never touches a dead pointer.
        QTimer::singleShot(30000, dialog, [dialog] {
            ADD_FAILURE() << "the file dialog did not take the name";
            dialog->reject();
        });
    }
};

// Picks a window-menu item with the keyboard: Alt+Space, then Down to it;
// returns once the file dialog took the name and went.
void RunFileCommand(CMainFrame* frame, const char* item, const QString& name) {
    const auto typed = std::make_shared<bool>(false);
    // Must be scheduled before the keys are sent: choosing the item starts the dialog's own event
    // loop, and the key click that does it returns only once the dialog is closed.
    QTimer::singleShot(50, FileDialogAnswer{name, typed});
    QTest::keyClick(frame, Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = frame->systemMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // The first Down selects the first item and separators are passed over, so one key press
        // goes with each real item up to the wanted one.
        QTest::keyClick(menu, Qt::Key_Down);
        if (a->text() == QString::fromUtf8(item))
            break;
    }
    QTest::keyClick(menu, Qt::Key_Return);
    // Both conditions are needed: before the dialog opens there is no modal window either, and
    // after typing the dialog may still be up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return *typed && QApplication::activeModalWidget() == nullptr; }, 30000))
        << "the file dialog was not answered";
}

// A meter turned upright by the right button shows its dial, as it does
// lying down.
TEST_F(SolvendAppTest, AMeterTurnedUprightIsDrawn) {
    ASSERT_TRUE(Start());
    // Copies the cell in row 2 of the given column; row 2 starts at y = 128.
    const auto cell = [this](int column) {
        return screen().backBuffer().copy(64 * column, 128, 64, 64);
    };
    const struct {
        int paletteColumn;
        int lying;
        int upright;
        int column;
    } meters[] = {{0, CODE_VOLTMETER_H, CODE_VOLTMETER_V, 2},
                  {1, CODE_AMMETER_H, CODE_AMMETER_V, 4}};
    for (const auto& meter : meters) {
        SCOPED_TRACE(meter.upright);
        const QImage empty = cell(meter.column);
        // A part comes from the palette as the last one was turned.
        Place(6, meter.paletteColumn, meter.column, 2);
        // Standing the voltmeter up leaves the palette upright, so the ammeter of the second round
        // arrives that way and is laid down first. Both rounds then start from the same position.
        if (screen().board()->GetCode(meter.column, 2) == meter.upright)
            Click(CellPoint(meter.column, 2), Qt::RightButton);
        ASSERT_EQ(screen().board()->GetCode(meter.column, 2), meter.lying);
        const QImage lying = cell(meter.column);
        Click(CellPoint(meter.column, 2), Qt::RightButton);
        ASSERT_EQ(screen().board()->GetCode(meter.column, 2), meter.upright);
        const QImage upright = cell(meter.column);
        // An upright meter must leave something in the cell, and not the lying picture again.
        EXPECT_NE(upright, empty);
        EXPECT_NE(upright, lying);
        // The dial and its letter stand upright in both.
        EXPECT_EQ(upright.copy(20, 20, 24, 24), lying.copy(20, 20, 24, 24));
    }
}

TEST_F(SolvendAppTest, CircuitFilesSaveAndLoadThroughTheWindowMenu) {
    ASSERT_TRUE(Start("[DATA]\nLOAD=yes\nSAVE=yes\n"));
    Place(7, 0, 2, 2);
    Place(5, 1, 3, 2);
    Click(CellPoint(3, 2), Qt::RightButton); // 62
    // Items: close, load, save.
    RunFileCommand(frame(), "回路図の保存", QStringLiteral("kit.CCT"));
    const std::string saved = work.file("kit.CCT.cct");
    ASSERT_TRUE(std::filesystem::exists(saved));
    ASSERT_EQ(std::filesystem::file_size(saved), 66u);

    answers = {platform::BoxYes};
    // Empties the board, so the parts found after loading can only come from the file.
    Click(kClearButton.toQRect().center());
    ASSERT_EQ(screen().board()->GetCode(2, 2), CODE_EMPTY);
    RunFileCommand(frame(), "回路図の読み込み", QStringLiteral("kit.CCT.cct"));
    EXPECT_EQ(screen().board()->GetCode(2, 2), CODE_RESISTOR10_H);
    EXPECT_EQ(screen().board()->GetCode(3, 2), CODE_BATTERY_UP);
    // Kept as the picture of the loaded resistor; after each refused file the cell has to look
    // exactly like this.
    const QImage drawn = screen().backBuffer().copy(128, 128, 64, 64);

    // Files that are refused leave the board as it is: another program's
    // silently, a short one or one with a byte that is no part with a message.
    boxes.clear();
    // The length is right and only the magic is missing, so this takes the silent path. The second
    // string has 3 + 37 = 40 bytes, and the third the full 3 + 63 = 66.
    std::string foreign(66, '\x01');
    std::string shortFile = "CCT" + std::string(37, '\0');
    std::string badCode = "CCT" + std::string(63, '\0');
    // Byte 10 belongs to cell 10 - 3 = 7, so seven good cells come before the bad one and must not
    // reach the board.
    badCode[10] = '\x85';
    const std::pair<const char*, std::string*> files[] = {
        {"foreign.cct", &foreign}, {"short.cct", &shortFile}, {"bad.cct", &badCode}};
    for (const auto& [name, bytes] : files) {
        // The stream is a temporary that ends with this statement, so the file is written out and
        // closed before the program opens it.
        std::ofstream(work.file(name), std::ios::binary) << *bytes;
        RunFileCommand(frame(), "回路図の読み込み", QString::fromUtf8(name));
        EXPECT_EQ(screen().board()->GetCode(2, 2), CODE_RESISTOR10_H) << name;
        EXPECT_EQ(screen().backBuffer().copy(128, 128, 64, 64), drawn) << name;
    }
    // Three files but two messages: the one without the magic adds none.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"回路図データの読み込みに失敗しました。",
                                                    "回路図データの読み込みに失敗しました。"}));
}

} // namespace
} // namespace simulations::solvend::test_support

namespace simulations::solvend::test_support {
namespace {

using platform::test_support::servePostedEvents;
using simulations::common::test_support::CloseRequestInFileDialog;
using simulations::common::test_support::SendFromOutside;

TEST_F(SolvendAppTest, TheCloseRequestClosesWithoutTheQuestionOnlyWithTheMagic) {
    ASSERT_TRUE(Start());
    const platform::WindowHandle handle = frame()->directoryHandle();
    ASSERT_NE(handle, 0);
    const std::optional<platform::WindowInfo> listed = platform::findWindow(handle);
    ASSERT_TRUE(listed);
    EXPECT_EQ(platform::cp932ToUtf8(listed->title), "電気回路ｼﾐｭﾚｰｼｮﾝ");

    // 0xCDCE and 52684 are the neighbours of 0xCDCD, which is 52685, so only the exact value is
    // taken. They also cover both the hexadecimal and the decimal notation.
    for (const char* other : {"0", "0xCDCE", "52684"}) {
        // The result is 0 for the accepted value below too, so only the window and
        // m_bCloseRequested show whether the request was obeyed.
        EXPECT_EQ(SendFromOutside(handle, "WM_USER+10", other), 0) << other;
        // A close the handler queued would have come by now.
        ASSERT_TRUE(servePostedEvents());
        EXPECT_TRUE(frame()->isVisible()) << other;
    }
    EXPECT_EQ(app->m_bCloseRequested, 0);
    // The same message as above written as a number: WM_USER is 0x0400, and 10 more makes 0x040A.
    EXPECT_EQ(SendFromOutside(handle, "0x040A", "0xCDCD"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 30000));
    EXPECT_EQ(app->m_bCloseRequested, 1);
    EXPECT_TRUE(boxes.empty()) << "no quit question";
}

TEST_F(SolvendAppTest, TheCloseRequestEndsAnOpenFileDialogFirst) {
    ASSERT_TRUE(Start("[DATA]\nLOAD=yes\n"));
    const platform::WindowHandle handle = frame()->directoryHandle();
    // Has to exist before the menu is used, because the last key click does not return while the
    // dialog is open.
    const CloseRequestInFileDialog request(handle);
    QTest::keyClick(frame(), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = frame()->systemMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Two steps down, past the close item to the load item.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return); // 回路図の読み込み: the dialog's loop runs here
    // Without this the test would also pass if the dialog had never opened and the request had met
    // an idle window.
    EXPECT_TRUE(request.dialogSeen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isVisible(); }, 30000));
    EXPECT_EQ(request.sent, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace simulations::solvend::test_support

namespace simulations::solvend::test_support {
namespace {

// The program itself, started as a pupil's launcher starts it.
class SolvendProgramTest : public common::test_support::SimulationProgramTest {
protected:
    SolvendProgramTest() : SimulationProgramTest("solvend", "電気回路ｼﾐｭﾚｰｼｮﾝ") {}
};

TEST_F(SolvendProgramTest, OneSimulationRunsAndAKilledOneLeavesNoLock) {
    ExpectOneSimulationRule("solvend.ini");
}

} // namespace
} // namespace simulations::solvend::test_support

namespace simulations::solvend::test_support {
namespace {

// Counts exact matches of the whole pixel value, so a blended or slightly different shade is not
// found.
int CountColour(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(SolvendAppTest, DebugShowsTheWalksOnTheWindowOnly) {
    ASSERT_TRUE(Start("[DATA]\nDEBUG=YES\n"));
    BuildOneLoop();
    common::CRleBitmap walk;
    ASSERT_TRUE(walk.Load(common::ResourceModule(), IDB_WALK));
    // The colour is taken from the bitmap itself, so the test does not depend on a particular
    // shade.
    const QRgb arrow = walk.surface().pixel(32, 32); // the middle of the up arrow
    // Ctrl held: no half-second pause per step.
    QTest::mouseClick(view(), Qt::LeftButton, Qt::ControlModifier,
                      kSwitchButton.toQRect().center());
    ASSERT_TRUE(screen().switchedOn());
    EXPECT_GT(CountColour(screen().windowSurface(), arrow), 0)
        << "the last arrow stays on the window";
    // The walk is drawn straight onto the window. If it got into the back buffer, it would come
    // back with each repaint and the check below would fail.
    EXPECT_EQ(CountColour(screen().backBuffer(), arrow), 0) << "and never reaches the back buffer";
    // A full repaint from the back buffer takes the walk display away.
    view()->repaint();
    EXPECT_EQ(CountColour(screen().windowSurface(), arrow), 0);
}

} // namespace
} // namespace simulations::solvend::test_support
