// The program on a real (virtual) X screen: the photo of the screen, the
// marks in its corners, and drawing with real mouse input through the X
// server. Each test starts Xvfb and runs again in a copy of this program
// on it.

#include "app_fixture.h"

#include "plandra/app/tool_menu.h"
#include "plandra/paint/paint_manager.h"
#include "platform/testing/fresh_process.h"
#include "platform/testing/x_input.h"
#include "platform/testing/xvfb_server.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <functional>
#include <optional>

namespace plandra::test {
namespace {

using platform::test_support::XInput;

constexpr QRgb kGreen = 0xFF00A000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr ColorRef kRed = 0x0000FF;

// A window on the screen before the presentation: green with a blue
// square, at (200, 150) to (500, 350), the square (250, 200) to (350, 300).
class PatternWindow : public QWidget {
public:
    PatternWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(200, 150, 300, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(kGreen));
        painter.fillRect(QRect(50, 50, 100, 100), QColor::fromRgb(kBlue));
    }
};

class ScreenTest : public PlandraAppTest {
protected:
    void SetUp() override {
        if (!OnXServer())
            return;
        PlandraAppTest::SetUp();
        input.emplace();
        ASSERT_TRUE(input->ok()) << "no XTEST on the virtual screen";
        pattern.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->Tray().StandIn()));
        // The photo is taken of what the X server shows: the pattern, and the
        // tray's place that must not be in it.
        const QPoint standIn = frame->Tray().StandIn()->frameGeometry().center();
        const QImage shown = ScreenOnce([standIn](const QImage& screen) {
            return screen.pixel(220, 170) == kGreen && screen.pixel(300, 250) == kBlue &&
                   screen.pixel(standIn) != qRgb(0, 0, 0);
        });
        ASSERT_EQ(shown.pixel(300, 250), kBlue) << "the pattern is not on the screen";
        ASSERT_NE(shown.pixel(standIn), qRgb(0, 0, 0)) << "the tray's place is not on the screen";
    }

    static bool OnXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    // In the test process: runs the test again in a copy of this program
    // on a virtual screen, and returns false; true in the copy.
    static bool RunOnScreen() {
        // The virtual screen has no tray.
        return platform::test_support::onVirtualScreen(1024, 768);
    }

    static QPoint Centre(const QWidget* widget) {
        return widget->mapToGlobal(widget->rect().center());
    }

    // Starts with a click on the tray place's button, as a teacher would.
    void StartByClick() {
        QPushButton* start = frame->Tray().StandIn()->findChildren<QPushButton*>().at(0);
        input->click(Centre(start));
        ASSERT_TRUE(WaitFor([this] { return frame->IsPresenting(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    }

    void ClickTool(int command) { input->click(Centre(bar->ToolBar()->ButtonOf(command))); }

    // What the screen shows once the X server has drawn what done() looks
    // for (the program's drawing reaches it in its own time); after 30 s
    // what it shows then.
    static QImage ScreenOnce(const std::function<bool(const QImage&)>& done) {
        QImage screen;
        // A screen that never shows it is for the checks after to tell.
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                    QImage::Format_RGB32);
                return done(screen);
            },
            30000);
        return screen;
    }
    // The screen's pixel, once it is colour or 30 s have passed.
    static QRgb PixelOnce(QPoint at, QRgb colour) {
        return ScreenOnce([&](const QImage& screen) { return screen.pixel(at) == colour; })
            .pixel(at);
    }

    std::optional<XInput> input;
    PatternWindow pattern;
};

TEST_F(ScreenTest, APresentationShowsAPhotoOfTheScreenWithRedCorners) {
    if (!RunOnScreen())
        return;
    StartByClick();
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 1024, 768));
    EXPECT_EQ(ToQRgb(Photo(220, 170)), kGreen);
    EXPECT_EQ(ToQRgb(Photo(300, 250)), kBlue);
    // The tray place was hidden before the photo: the black root is there.
    const QPoint standIn = frame->Tray().StandIn()->frameGeometry().center();
    EXPECT_EQ(Photo(standIn.x(), standIn.y()), 0x000000u);
    EXPECT_EQ(Canvas().Image(), frame->Capture().Image());

    const std::pair<QPoint, bool> marks[] = {
        {{2, 2}, true},      {{2, 20}, true},  {{1021, 3}, true},  {{1021, 764}, true},
        {{1000, 766}, true}, {{3, 750}, true}, {{40, 740}, false}, {{980, 40}, false},
    };
    const QImage screen = ScreenOnce([&marks](const QImage& shown) {
        for (const auto& [point, red] : marks)
            if ((shown.pixel(point) == qRgb(255, 0, 0)) != red)
                return false;
        return shown.pixel(220, 170) == kGreen && shown.pixel(300, 250) == kBlue;
    });
    for (const auto& [point, red] : marks)
        EXPECT_EQ(screen.pixel(point) == qRgb(255, 0, 0), red) << point.x() << "," << point.y();
    // Under the frame the photo is shown, and the bar floats above it.
    EXPECT_EQ(screen.pixel(220, 170), kGreen);
    EXPECT_EQ(screen.pixel(300, 250), kBlue);
    EXPECT_TRUE(WaitFor([this] { return frame->isActiveWindow() || bar->isActiveWindow(); }));
    EXPECT_EQ(bar->frameGeometry().topLeft(), QPoint(5, 5));
}

TEST_F(ScreenTest, RealDragsDrawAndTheEraserBringsThePhotoBack) {
    if (!RunOnScreen())
        return;
    StartByClick();
    input->drag({220, 250}, {480, 250});
    ASSERT_TRUE(WaitFor([this] { return Engine().CanUndo(); }));
    EXPECT_EQ(Canvas().GetPixel(230, 250), kRed);
    EXPECT_EQ(Canvas().GetPixel(300, 250), kRed);
    EXPECT_EQ(PixelOnce({300, 250}, qRgb(255, 0, 0)), qRgb(255, 0, 0))
        << "the screen shows the stroke";
    EXPECT_TRUE(Action(0)->isEnabled());
    EXPECT_TRUE(Action(2)->isEnabled());

    ClickTool(32773); // eraser
    EXPECT_EQ(Engine().GetToolBit(), kToolEraser);
    input->drag({210, 250}, {490, 250});
    ASSERT_TRUE(WaitFor([this] { return Canvas().GetPixel(300, 250) == Photo(300, 250); }));
    EXPECT_EQ(ToQRgb(Canvas().GetPixel(300, 250)), kBlue);
    EXPECT_EQ(ToQRgb(Canvas().GetPixel(230, 250)), kGreen);
    EXPECT_EQ(PixelOnce({230, 250}, kGreen), kGreen);
}

TEST_F(ScreenTest, ShiftKeepsALineStraightAndUndoTakesItBack) {
    if (!RunOnScreen())
        return;
    StartByClick();
    ClickTool(32776); // line
    input->shiftDown(true);
    input->drag({600, 450}, {630, 490});
    input->shiftDown(false);
    ASSERT_TRUE(WaitFor([this] { return Engine().CanUndo(); }));
    EXPECT_EQ(Canvas().GetPixel(600, 488), kRed) << "straight below the start";
    EXPECT_EQ(Canvas().GetPixel(630, 490), Photo(630, 490));
    EXPECT_EQ(Canvas().GetPixel(615, 470), Photo(615, 470));

    input->click(Centre(Action(0)));
    ASSERT_TRUE(WaitFor([this] { return !Engine().CanUndo(); }));
    EXPECT_EQ(Canvas().GetPixel(600, 488), Photo(600, 488));
    EXPECT_EQ(PixelOnce({600, 488}, ToQRgb(Photo(600, 488))), ToQRgb(Photo(600, 488)));
}

TEST_F(ScreenTest, TheRightButtonOpensTheToolMenu) {
    if (!RunOnScreen())
        return;
    StartByClick();
    WhenPopup([this](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->text() == platform::qsjis("矢印"))
                input->click(menu->mapToGlobal(menu->actionGeometry(action).center()));
    });
    input->click({700, 500}, 3);
    ASSERT_TRUE(WaitFor([this] { return Engine().GetToolBit() == kToolArrow; }));
    EXPECT_TRUE(bar->ToolBar()->IsChecked(32788));
    EXPECT_FALSE(Engine().CanUndo()) << "the right button drew nothing";
    input->drag({300, 600}, {600, 600});
    ASSERT_TRUE(WaitFor([this] { return Engine().CanUndo(); }));
    // The head's strokes run back 60 pixels from the tip.
    EXPECT_EQ(Canvas().GetPixel(558, 558), kRed);
    EXPECT_EQ(Canvas().GetPixel(558, 642), kRed);
}

} // namespace
} // namespace plandra::test
