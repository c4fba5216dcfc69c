// The program on a Wayland desktop (weston's headless back end, a private
// session bus), where no program may read the screen: the photo comes from
// the desktop's portal (the tests' stand-in). Each test starts the desktop
// and runs again in a copy of this program there.

#include "app_fixture.h"

#include "outside/desktop-portal/desktop_portal.h"
#include "platform/screen_picture.h"
#include "platform/testing/wayland_session.h"

#include <QGuiApplication>
#include <QPainter>

#include <filesystem>
#include <functional>
#include <optional>

namespace plandra::test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// What the portal's picture shows: a pattern whose every pixel tells where
// it is.
QRgb PatternPixel(int x, int y) {
    return qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256);
}

class WaylandTest : public PlandraAppTest {
protected:
    static bool OnWayland(const platform::test_support::Environment& extra = {}) {
        return platform::test_support::onWaylandDesktop(kWidth, kHeight, extra);
    }

    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            return;
        PlandraAppTest::SetUp();
        // A Wayland desktop has no tray of the program's kind.
        ASSERT_NE(frame->Tray().StandIn(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->Tray().StandIn()));
    }

    void StartAndWaitForTheFrame() {
        Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    platform::test_support::TempDir pictures;
};

TEST_F(WaylandTest, APresentationShowsThePortalsPictureFullScreen) {
    if (!OnWayland())
        return;
    QImage pattern(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pattern.setPixel(x, y, PatternPixel(x, y));
    const std::string picture = pictures.file("screen.png");
    ASSERT_TRUE(pattern.save(QString::fromStdString(picture)));
    const outside::DesktopPortal portal(outside::DesktopPortal::Answer, picture);
    ASSERT_EQ(portal.Error(), "");

    StartAndWaitForTheFrame();
    // Full screen: the compositor puts it over the whole output.
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_EQ(frame->size(), QSize(kWidth, kHeight));
    EXPECT_FALSE(frame->Tray().StandIn()->isVisible());
    EXPECT_TRUE(bar->isVisible());
    // The photo is the portal's picture, pixel for pixel, and so is what the
    // frame shows, the red marks in its corners apart.
    EXPECT_EQ(frame->Capture().Image().convertToFormat(QImage::Format_RGB32), pattern);
    EXPECT_EQ(Canvas().Image().convertToFormat(QImage::Format_RGB32), pattern);
    const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
    for (const QPoint at : {QPoint(200, 150), QPoint(511, 383), QPoint(900, 700)})
        EXPECT_EQ(shown.pixel(at), PatternPixel(at.x(), at.y())) << at.x() << "," << at.y();
    EXPECT_EQ(shown.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(kWidth - 3, kHeight - 3), qRgb(255, 0, 0));
    // The compositor would keep a window of the bar beneath the full-screen
    // frame: the bar lies on the presentation, at its place.
    EXPECT_FALSE(bar->isWindow());
    EXPECT_EQ(bar->geometry().topLeft(), QPoint(5, 5));
    EXPECT_EQ(shown.pixel(6, 6), bar->palette().window().color().rgb());
    const QPoint undo = Action(0)->mapTo(frame, Action(0)->rect().center());
    EXPECT_NE(shown.pixel(undo), PatternPixel(undo.x(), undo.y()));
    // The portal's file is not left among the teacher's files.
    EXPECT_FALSE(std::filesystem::exists(portal.Folder() + "/Screenshot-1.png"));

    // The eraser brings the portal's picture back.
    Drag({{200, 300}, {400, 300}});
    EXPECT_NE(ToQRgb(Canvas().GetPixel(300, 300)), PatternPixel(300, 300));
    QTest::mouseClick(bar->ToolBar()->ButtonOf(32773), Qt::LeftButton);
    Drag({{190, 300}, {410, 300}});
    EXPECT_EQ(ToQRgb(Canvas().GetPixel(300, 300)), PatternPixel(300, 300));

    // Ended and started again: a fresh call, a fresh picture.
    ClickAction(5);
    ASSERT_TRUE(WaitFor([this] { return !frame->IsPresenting(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->Tray().StandIn()));
    StartAndWaitForTheFrame();
    EXPECT_EQ(portal.Calls().size(), 2u);
    EXPECT_EQ(ToQRgb(Canvas().GetPixel(300, 300)), PatternPixel(300, 300));
}

// With the compositor's own picture of the screen as the portal's answer,
// and the desktop as it was before the program showed a window.
class WaylandScreenTest : public WaylandTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            return;
        portal.emplace(outside::DesktopPortal::Screenshot);
        ASSERT_EQ(portal->Error(), "");
        std::optional<QImage> picture;
        platform::takeScreenPicture(nullptr, qApp, [&picture](const QImage& p) { picture = p; });
        ASSERT_TRUE(WaitFor([&picture] { return picture.has_value(); }, 30000));
        ASSERT_EQ(picture->size(), QSize(kWidth, kHeight));
        desktop = picture->convertToFormat(QImage::Format_RGB32);
        WaylandTest::SetUp();
    }

    std::optional<outside::DesktopPortal> portal;
    QImage desktop;
};

TEST_F(WaylandScreenTest, ThePhotoHoldsNoPixelOfTheProgramsHiddenWindows) {
    if (!OnWayland())
        return;
    // The tray's place and the tray menu are hidden before the photo, and
    // the compositor takes its time to take them off the screen: the photo
    // is the desktop as it was, pixel for pixel.
    const struct {
        const char* name;
        std::function<void()> start;
    } starts[] = {
        {"the small window's button", [this] { Start(); }},
        {"the tray menu",
         [this] {
             WhenPopup([](QMenu* menu) { ClickItem(menu, platform::qsjis("提示ツールの起動")); });
             QTest::mouseClick(frame->Tray().StandIn(), Qt::RightButton);
             ASSERT_TRUE(WaitFor([this] { return frame->IsPresenting(); }));
         }},
    };
    for (const auto& start : starts) {
        start.start();
        ASSERT_TRUE(frame->IsPresenting()) << start.name;
        EXPECT_TRUE(frame->Capture().Image().convertToFormat(QImage::Format_RGB32) == desktop)
            << start.name;
        ClickAction(5);
        ASSERT_TRUE(WaitFor([this] { return !frame->IsPresenting(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->Tray().StandIn()));
    }
    EXPECT_EQ(portal->Calls().size(), 3u);
}

TEST_F(WaylandTest, WithoutThePortalsPictureThePresentationStartsOnAWhitePageWithinTheBound) {
    if (!OnWayland({{"VALTO_SCREEN_PICTURE_WAIT_MS", "1500"}}))
        return;
    for (const auto behaviour : {outside::DesktopPortal::Refuse, outside::DesktopPortal::Silent}) {
        std::optional<outside::DesktopPortal> portal;
        portal.emplace(behaviour);
        ASSERT_EQ(portal->Error(), "");
        StartAndWaitForTheFrame();
        EXPECT_EQ(ToQRgb(Canvas().GetPixel(300, 300)), qRgb(255, 255, 255));
        EXPECT_EQ(ToQRgb(Photo(700, 500)), qRgb(255, 255, 255));
        EXPECT_TRUE(boxes.empty());
        ClickAction(5);
        ASSERT_TRUE(WaitFor([this] { return !frame->IsPresenting(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->Tray().StandIn()));
    }
}

} // namespace
} // namespace plandra::test
