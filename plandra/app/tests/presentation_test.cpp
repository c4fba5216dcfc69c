// The program from start-up to the end of a presentation, driven with mouse
// events on its windows (Qt's offscreen platform: the screen photo is white).

#include "app_fixture.h"
#include "platform/testing/process_end.h"

#include "plandra/app/tool_menu.h"
#include "plandra/paint/paint_manager.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>

#include <unistd.h>

namespace plandra::test {
namespace {

// ColorRef values have red in the lowest byte, the reverse of QRgb, so these constants are
// compared with canvas pixels and not with pixels of a grabbed QImage.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kWhite = 0xFFFFFF;

QSize ScreenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

using PresentationTest = PlandraAppTest;

TEST_F(PresentationTest, StartsIdleWithOnlyItsPlaceInTheTray) {
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame->IsPresenting());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Plandra"));
    // The offscreen platform has no tray: the stand-in is the program's place.
    ASSERT_FALSE(frame->Tray().HasTray());
    QWidget* standIn = frame->Tray().StandIn();
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->isVisible());
    EXPECT_EQ(standIn->windowTitle(), platform::qsjis("ｳﾞｧﾙﾄ教材提示ﾂｰﾙ"));
    EXPECT_FALSE(Engine().CanUndo());
    // The depth reads 1 although nothing can be undone, so it must not be taken for the number of
    // strokes that can be taken back.
    EXPECT_EQ(Engine().GetHistoryDepth(), 1);
}

TEST_F(PresentationTest, TheTrayMenuStartsAPresentationAfterFiftyMilliseconds) {
    QStringList texts;
    QString defaultText;
    WhenPopup([&](QMenu* menu) {
        for (QAction* action : menu->actions())
            texts << action->text();
        // A menu without a default action gives an empty text here, which fails the comparison
        // below instead of following a null pointer inside the callback.
        defaultText = menu->defaultAction() ? menu->defaultAction()->text() : QString();
        ClickItem(menu, platform::qsjis("提示ツールの起動"));
    });
    QTest::mouseClick(frame->Tray().StandIn(), Qt::RightButton);
    EXPECT_EQ(texts, (QStringList{platform::qsjis("提示ツールの起動"),
                                  platform::qsjis("提示ツールの終了")}));
    EXPECT_EQ(defaultText, platform::qsjis("提示ツールの起動"));
    // These checks come before the first WaitFor because that call serves events: the 50 ms timer
    // would fire in it and the waiting state would be gone.
    EXPECT_FALSE(frame->IsPresenting()) << "the start waits for the timer";
    EXPECT_TRUE(frame->StartTimer().isActive());
    EXPECT_EQ(frame->StartTimer().interval(), 50);
    ASSERT_TRUE(WaitFor([this] { return frame->IsPresenting(); }));

    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), ScreenSize()));
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Canvas().Size(), ScreenSize());
    EXPECT_EQ(frame->Capture().Size(), ScreenSize());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->windowTitle(), platform::qsjis("教材提示ﾂｰﾙ"));
    EXPECT_FALSE(frame->Tray().StandIn()->isVisible());
}

TEST_F(PresentationTest, ADoubleClickOnTheTrayPlaceStartsAtOnce) {
    QTest::mouseDClick(frame->Tray().StandIn(), Qt::LeftButton);
    // No timer: the photo is asked for at once, and the presentation shows
    // when it comes.
    EXPECT_FALSE(frame->StartTimer().isActive());
    EXPECT_FALSE(frame->Tray().StandIn()->isVisible());
    ASSERT_TRUE(WaitFor([this] { return frame->IsPresenting(); }));
    EXPECT_EQ(frame->Capture().Size(), ScreenSize());
}

TEST_F(PresentationTest, TheFourCornersCarryRedTriangles) {
    Start();
    const QImage shown = frame->grab().toImage();
    const int sx = ScreenSize().width();
    const int sy = ScreenSize().height();
    // The points are judged by the sum of their distances to the two nearest screen edges. (20, 4)
    // gives 24 and (sx - 25, sy - 2) gives 27, both red; (20, 20) gives 40 and is clear. The
    // slanted side may lie anywhere between 27 and 40 without failing the test.
    const std::pair<QPoint, bool> cases[] = {
        {{3, 3}, true},
        {{20, 4}, true},
        {{20, 20}, false},
        {{sx - 4, 3}, true},
        {{sx - 20, 20}, false},
        {{sx - 4, sy - 4}, true},
        {{sx - 25, sy - 2}, true},
        {{3, sy - 20}, true},
        {{40, sy - 40}, false},
        {{sx / 2, sy / 2}, false},
    };
    for (const auto& [point, red] : cases)
        EXPECT_EQ(shown.pixel(point) == qRgb(255, 0, 0), red) << point.x() << "," << point.y();
}

TEST_F(PresentationTest, ActionsAreEnabledByWhatCanBeDone) {
    Start();
    const auto states = [this] {
        return std::vector<bool>{Action(0)->isEnabled(), Action(1)->isEnabled(),
                                 Action(2)->isEnabled(), Action(3)->isEnabled(),
                                 Action(4)->isEnabled(), Action(5)->isEnabled()};
    };
    // The order is undo, redo, back to the photo, blank page, save and end. Before the first
    // stroke the first three have nothing to work on and are disabled.
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true, true, true}));
    Drag({{100, 100}, {200, 150}, {300, 120}});
    EXPECT_EQ(Canvas().GetPixel(200, 150), kRed) << "a red stroke of width 20";
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, true, true, true}));
    ClickAction(0);
    EXPECT_EQ(Canvas().GetPixel(200, 150), Photo(200, 150));
    // After the undo the canvas shows the photo again, yet going back to the photo stays enabled.
    // The state of that button therefore does not follow from comparing the pixels.
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true, true, true}));
    ClickAction(1);
    EXPECT_EQ(Canvas().GetPixel(200, 150), kRed);
}

TEST_F(PresentationTest, BlankPageAsksThenPaintsWhiteAndCanBeUndone) {
    Start();
    Drag({{100, 100}, {200, 100}});
    // The fixture's box handler takes one entry per message box from this queue and falls back to
    // the box's default answer when it is empty. The answer must be queued before the click that
    // raises the box.
    answers = {platform::BoxNo};
    ClickAction(3);
    EXPECT_EQ(boxes, (std::vector<std::string>{S("画面を全てクリアします。よろしいですか？")}));
    EXPECT_EQ(captions.back(), S("ｳﾞｧﾙﾄ教材提示ﾂｰﾙ"));
    EXPECT_EQ(Canvas().GetPixel(150, 100), kRed) << "No changes nothing";
    // The background is what the eraser paints from: the address of the frame's capture means the
    // photo, null means white. Declining the question must leave this pointer as it was.
    EXPECT_EQ(Engine().GetBackground(), &frame->Capture());

    answers = {platform::BoxYes};
    ClickAction(3);
    EXPECT_EQ(Canvas().GetPixel(150, 100), kWhite);
    EXPECT_EQ(Engine().GetBackground(), nullptr) << "the eraser paints white";
    EXPECT_TRUE(Action(2)->isEnabled());
    EXPECT_TRUE(Action(0)->isEnabled());
    ClickAction(0);
    EXPECT_EQ(Canvas().GetPixel(150, 100), kRed) << "the undo brings the drawing back";
    // The eraser still paints white, not the photo.
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32773), Qt::LeftButton);
    // The offscreen photo is white too, so the pixel alone cannot tell which source the eraser
    // used. The null background checked after it settles that, and shows that the undo restored
    // the picture but not the background.
    Drag({{100, 100}, {200, 100}});
    EXPECT_EQ(Canvas().GetPixel(150, 100), kWhite);
    EXPECT_EQ(Engine().GetBackground(), nullptr) << "until the next start";
}

TEST_F(PresentationTest, EraseGoesBackToThePhotoForGood) {
    Start();
    Drag({{100, 100}, {200, 100}});
    // Two clicks, two answers: No is taken by the first and leaves the stroke, Yes by the second.
    // Both questions are then compared at once as two equal texts.
    answers = {platform::BoxNo, platform::BoxYes};
    ClickAction(2);
    EXPECT_EQ(Canvas().GetPixel(150, 100), kRed);
    ClickAction(2);
    EXPECT_EQ(boxes, std::vector<std::string>(2, S("画面を初期状態に戻します。よろしいですか？")));
    EXPECT_EQ(Canvas().Image(), frame->Capture().Image());
    // Unlike the blank page, this step empties the history in both directions, so neither undo nor
    // redo can bring the stroke back.
    EXPECT_FALSE(Engine().CanUndo());
    EXPECT_FALSE(Engine().CanRedo());
    EXPECT_FALSE(Action(2)->isEnabled());
}

// The first stroke of a presentation, and the first after the screen went
// back to its photo, find their undo picture made once the screen was drawn;
// the undo brings back exactly what was there before the stroke.
TEST_F(PresentationTest, TheFirstStrokesUndoPictureIsMadeOnceTheScreenIsDrawn) {
    // Captured by reference in the lambda below and set after each Start(), before the lambda is
    // first called in that round. It is null until then, so the lambda must not run earlier.
    const CPaintHistory* history = nullptr;
    const auto strokeAndUndo = [&](const char* when) {
        // The picture is made while events are served, so the wait is needed: a stroke started at
        // once might come before it and would not test the prepared one.
        ASSERT_TRUE(WaitFor([&] { return history->Prepared(); })) << when;
        // A deep copy is taken so that later painting on the canvas cannot change the picture the
        // undo is compared with.
        const QImage before = Canvas().Image().copy();
        Drag({{100, 100}, {200, 150}, {300, 120}});
        EXPECT_FALSE(history->Prepared()) << when << ": the press took it";
        ASSERT_EQ(Canvas().GetPixel(200, 150), kRed) << when;
        ClickAction(0);
        EXPECT_EQ(Canvas().Image(), before) << when;
        ClickAction(1);
        EXPECT_EQ(Canvas().GetPixel(200, 150), kRed) << when;
    };
    // The second round repeats the steps in the same process, to show that a new presentation
    // prepares a picture again after the previous one dropped its own.
    for (const char* when : {"first presentation", "next presentation"}) {
        Start();
        history = &Engine().FindCanvas(frame)->history;
        strokeAndUndo(when);
        answers = {platform::BoxYes};
        ClickAction(2);
        strokeAndUndo("after going back to the photo");
        ClickAction(5);
        EXPECT_FALSE(history->Prepared()) << "nothing kept between presentations";
    }
}

TEST_F(PresentationTest, EndingForgetsTheDrawingButKeepsTheTools) {
    Start();
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32776), Qt::LeftButton); // line
    Drag({{100, 100}, {300, 100}});
    ClickAction(5);
    EXPECT_FALSE(frame->IsPresenting());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(frame->Tray().StandIn()->isVisible());
    // Ending releases the photo, so Photo() has nothing to read until the next start takes a new
    // one. The tool and the colour live on in the engine, as the second half checks.
    EXPECT_FALSE(frame->Capture().HasContext());
    EXPECT_EQ(Engine().IsModified(), 0);

    Start();
    EXPECT_EQ(Canvas().GetPixel(200, 100), Photo(200, 100)) << "a fresh photo, not the old drawing";
    EXPECT_FALSE(Engine().CanUndo());
    EXPECT_EQ(Engine().GetToolBit(), kToolLine);
    EXPECT_EQ(Engine().GetColor(), kRed);
}

TEST_F(PresentationTest, ClosingTheFloatingBarEndsThePresentation) {
    Start();
    bar->close();
    EXPECT_FALSE(frame->IsPresenting());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(frame->Tray().StandIn()->isVisible());
}

TEST_F(PresentationTest, TheRightButtonOpensTheToolMenuAndNeverDraws) {
    Start();
    // Minus two matches neither of the expected positions, 0 and 4, so a callback that did not run
    // cannot pass. The position is read inside the callback, before the choice closes the menu.
    int radio = -2;
    WhenPopup([&](QMenu* menu) {
        radio = ToolMenuRadioPosition(*menu);
        ClickItem(menu, platform::qsjis("四角形"));
    });
    QTest::mousePress(frame, Qt::RightButton, {}, QPoint(400, 300));
    QTest::mouseRelease(frame, Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(radio, 0) << "the free line after the start";
    EXPECT_EQ(Engine().GetToolBit(), kToolRectangle);
    EXPECT_TRUE(bar->ToolBar()->IsChecked(32779));
    EXPECT_FALSE(bar->ToolBar()->IsChecked(32772));
    // The press and the release both reach the frame around the menu. A stroke started by either
    // would have left an undo step.
    EXPECT_FALSE(Engine().CanUndo()) << "the right button drew nothing";

    WhenPopup([&](QMenu* menu) {
        radio = ToolMenuRadioPosition(*menu);
        menu->close();
    });
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(400, 300));
    EXPECT_EQ(radio, 4) << "the mark at 四角形";
}

TEST_F(PresentationTest, ToolMenuActionsEndThePresentation) {
    Start();
    // ClickItem compares whole texts. This entry is written with half-width ﾂｰﾙ, the tray menu's
    // with full-width ツール, so the two strings cannot be exchanged.
    WhenPopup([](QMenu* menu) { ClickItem(menu, platform::qsjis("提示ﾂｰﾙの終了")); });
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_FALSE(frame->IsPresenting());
}

TEST_F(PresentationTest, TheTrayMenusEndLeavesTheProgram) {
    // The end leaves the program's event loop, run here as main() runs it;
    // the guard ends a loop the command fails to leave.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // exec() below does not return before the program ends, so the click has to be queued first
    // and runs as the loop's first work. If the command fails to end the loop, the guard leaves
    // with 1 and the comparison with 0 fails.
    QTimer::singleShot(0, [this] {
        WhenPopup([](QMenu* menu) { ClickItem(menu, platform::qsjis("提示ツールの終了")); });
        QTest::mouseClick(frame->Tray().StandIn(), Qt::RightButton);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(app.Frame(), nullptr) << "the frame is gone";
    // The fixture's pointer still holds the address of the destroyed frame. Clearing it keeps
    // later code from using it.
    frame = nullptr;
}

// Other programs reach each of the program's windows through the window
// directory (titlekill among them); WM_CLOSE does what closing each does:
// the bar ends the presentation, the frame and the tray's place end the
// program.
TEST_F(PresentationTest, ItsWindowsAnswerTheCloseMessageOfOtherPrograms) {
    const auto handleOf = [](const char* title) -> platform::WindowHandle {
        // The directory also lists windows of other processes, so the title alone is not enough:
        // the process id keeps another running copy from being found and closed. Zero stands for
        // no such window.
        for (const platform::WindowInfo& w : platform::listWindows())
            if (w.pid == ::getpid() && w.title == S(title))
                return w.handle;
        return 0;
    };
    const platform::WindowHandle frameWindow = handleOf("Plandra");
    const platform::WindowHandle barWindow = handleOf("教材提示ﾂｰﾙ");
    ASSERT_NE(frameWindow, 0);
    ASSERT_NE(barWindow, 0);
    ASSERT_NE(handleOf("ｳﾞｧﾙﾄ教材提示ﾂｰﾙ"), 0);
    platform::WindowMessage close;
    close.message = platform::kWmClose;

    Start();
    // Delivered reports that the message was handed over, not that it was acted on. The end of the
    // presentation is therefore waited for, which also serves the events that carry it out.
    ASSERT_EQ(platform::postWindowMessage(barWindow, close), platform::MessageStatus::Delivered);
    ASSERT_TRUE(WaitFor([this] { return !frame->IsPresenting(); }));
    EXPECT_TRUE(frame->Tray().StandIn()->isVisible()) << "back in the tray";

    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    // Posted from inside the loop that exec() runs, since closing the frame must end that loop.
    // Posted earlier, the message could be served before there was a loop to leave.
    QTimer::singleShot(0, [&] { platform::postWindowMessage(frameWindow, close); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(app.Frame(), nullptr) << "the frame is gone";
    frame = nullptr;
    EXPECT_EQ(handleOf("Plandra"), 0);
}

TEST_F(PresentationTest, ClosingTheTraysPlaceEndsTheProgram) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QTimer::singleShot(0, [this] { frame->Tray().StandIn()->close(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(app.Frame(), nullptr);
    frame = nullptr;
}

TEST_F(PresentationTest, ASecondCopyEndsSilentlyAndLeavesTheFirstAlone) {
    platform::NamedMutex second;
    // The fixture's program already holds the mutex of this name, so a second request in the same
    // process gets 0 and does not own it.
    EXPECT_EQ(CreateSingleInstanceMutex(kInstanceMutexName, second), 0);
    EXPECT_FALSE(second.owned());

    platform::test_support::TempDir logs("plandra-boxes");
    QProcess program;
    // The environment is read after the fixture has set its own runtime folder, so the child
    // inherits that folder and meets the lock held here. With another folder it would find no lock
    // and start as a first copy.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VALTO_MSGBOX_LOG", QString::fromStdString(logs.file("boxes.log")));
    program.setProcessEnvironment(env);
    program.start(QString::fromUtf8(PLANDRA_PROGRAM), {});
    ASSERT_TRUE(platform::test_support::waitForEnd(program, 20000));
    // A crash also ends the child, so the kind of end is checked apart from the code. Zero alone
    // would not show that it left of its own accord.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(logs.file("boxes.log")))) << "no message";
    EXPECT_TRUE(frame->Tray().StandIn()->isVisible());
    EXPECT_TRUE(platform::NamedMutex::isHeld(kInstanceMutexName));
}

} // namespace
} // namespace plandra::test
