// The screen capture on a real (virtual) X screen: a window of a known
// pattern lies under the editor; the capture hides the editor, the user
// drags a band over the pattern and answers "とりこみますか？", and the band's
// pixels become a picture frame. Each test starts Xvfb, or a Wayland desktop
// (weston) where the photo comes from the desktop's portal (the tests'
// stand-in), and runs again in a copy of this program there.

#include "editor_view_fixture.h"

#include "folvane/app/frame/capture_window.h"
#include "folvane/app/frame/object_commands.h"
#include "folvane/editor/rules/command_ids.h"
#include "outside/desktop-portal/desktop_portal.h"
#include "platform/screen_picture.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/wayland_session.h"
#include "platform/testing/xvfb_server.h"

#include <QPainter>

#include <filesystem>
#include <optional>

namespace folvane::test {
namespace {

constexpr QRect kPatternPlace(150, 120, 400, 300);

// Every pixel of the pattern tells where it is on the screen.
QRgb PatternPixel(int screenX, int screenY) {
    return qRgb(screenX % 256, screenY % 256, (screenX * 7 + screenY * 3) % 256);
}

class PatternWindow : public QWidget {
public:
    PatternWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(kPatternPlace);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixel(x, y, PatternPixel(x + kPatternPlace.x(), y + kPatternPlace.y()));
            }
        }
        QPainter(this).drawImage(0, 0, image);
    }
};

class CaptureTest : public EditorViewTest {
protected:
    static bool RunOnScreen() { return platform::test_support::onVirtualScreen(1400, 1100); }
    static bool RunOnWayland(const platform::test_support::Environment& extra = {}) {
        return platform::test_support::onWaylandDesktop(1400, 1100, extra);
    }

    // The capture window once it shows the photo of the screen.
    CCaptureWindow* StartCapture() {
        pattern.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pattern));
        Open();
        ClickButton(kObjectBar, kCmdScreenCapture);
        EXPECT_FALSE(frame.isVisible());
        return ShownCapture();
    }
    // The capture once it shows the photo of the screen (it takes the photo
    // after the windows under the editor had a moment to repaint).
    CCaptureWindow* ShownCapture() {
        CCaptureWindow* capture = view->Objects()->Capture();
        EXPECT_NE(capture, nullptr);
        if (capture != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([capture] { return capture->isVisible(); }, 30000));
            EXPECT_TRUE(QTest::qWaitForWindowExposed(capture, 5000));
        }
        return capture;
    }
    static void MoveWithButton(QWidget* window, QPoint to) {
        QMouseEvent move(QEvent::MouseMove, to, window->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(window, &move);
    }
    void WaitForTheEnd() {
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return view->Objects()->Capture() == nullptr; }, 30000));
        EXPECT_TRUE(frame.isVisible());
    }

    // The pixels of a picture frame of 200 x 150 that differ from the
    // pattern's at from.
    static int WrongPixels(const PRIM_DRAW& frameObject, QPoint from) {
        const QImage picture = frameObject.picture.ToImage();
        EXPECT_EQ(picture.size(), QSize(200, 150));
        if (picture.size() != QSize(200, 150))
            return -1;
        int wrong = 0;
        for (int y = 0; y < 150; ++y) {
            for (int x = 0; x < 200; ++x) {
                wrong += (picture.pixel(x, y) & 0xFFFFFF) !=
                         (PatternPixel(from.x() + x, from.y() + y) & 0xFFFFFF);
            }
        }
        return wrong;
    }

    PatternWindow pattern;
};

TEST_F(CaptureTest, ABandOverThePatternLandsInAPictureFramePixelForPixel) {
    if (!RunOnScreen()) {
        return;
    }
    CCaptureWindow* capture = StartCapture();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->geometry(), QRect(0, 0, 1400, 1100));
    const QPoint from(170, 140);
    const QPoint to(370, 290);
    QTest::mousePress(capture, Qt::LeftButton, {}, from);
    MoveWithButton(capture, QPoint(250, 200));
    QTest::mouseRelease(capture, Qt::LeftButton, {}, to);
    EXPECT_EQ(boxes, std::vector<std::string>{"とりこみますか？"});
    WaitForTheEnd();

    const PRIM_DRAW& frameObject = page().Slot<PRIM_DRAW>(0);
    ASSERT_TRUE(frameObject.prim.inUse);
    EXPECT_EQ(frameObject.prim.selected, 1);
    EXPECT_EQ(frameObject.prim.width, 200);
    EXPECT_EQ(frameObject.prim.height, 150);
    EXPECT_EQ(frameObject.prim.cx, f.document->GetPageWidth() / 2);
    EXPECT_EQ(WrongPixels(frameObject, from), 0);
}

TEST_F(CaptureTest, NoOrARightClickEndsTheCaptureWithoutAPicture) {
    if (!RunOnScreen()) {
        return;
    }
    answer = platform::BoxNo;
    CCaptureWindow* capture = StartCapture();
    ASSERT_NE(capture, nullptr);
    QTest::mousePress(capture, Qt::LeftButton, {}, QPoint(10, 40));
    MoveWithButton(capture, QPoint(1395, 90));
    // Wider than a picture frame's largest picture: the band stops.
    EXPECT_EQ(capture->Band().Width(), 1280);
    QTest::mouseRelease(capture, Qt::LeftButton, {}, QPoint(1395, 90));
    EXPECT_EQ(boxes, std::vector<std::string>{"とりこみますか？"});
    WaitForTheEnd();
    EXPECT_FALSE(page().Slot<PRIM_DRAW>(0).prim.inUse);

    boxes.clear();
    ClickButton(kObjectBar, kCmdScreenCapture);
    capture = ShownCapture();
    ASSERT_NE(capture, nullptr);
    QTest::mouseClick(capture, Qt::RightButton, {}, QPoint(300, 300));
    WaitForTheEnd();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(page().Slot<PRIM_DRAW>(0).prim.inUse);
}

TEST_F(CaptureTest, OnWaylandTheBandIsCutFromThePortalsPicture) {
    if (!RunOnWayland()) {
        return;
    }
    const platform::test_support::TempDir folder;
    QImage screen(1400, 1100, QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            screen.setPixel(x, y, PatternPixel(x, y));
        }
    }
    const std::string file = folder.file("screen.png");
    ASSERT_TRUE(screen.save(QString::fromStdString(file)));
    const outside::DesktopPortal portal(outside::DesktopPortal::Answer, file);
    ASSERT_EQ(portal.Error(), "");

    CCaptureWindow* capture = StartCapture();
    ASSERT_NE(capture, nullptr);
    // The compositor places no window where it is asked: full screen, the
    // photo lies under the band where the screen showed it.
    EXPECT_TRUE(capture->isFullScreen());
    EXPECT_EQ(capture->size(), QSize(1400, 1100));
    EXPECT_FALSE(std::filesystem::exists(portal.Folder() + "/Screenshot-1.png"));
    const QPoint from(700, 600);
    QTest::mousePress(capture, Qt::LeftButton, {}, from);
    MoveWithButton(capture, QPoint(800, 700));
    QTest::mouseRelease(capture, Qt::LeftButton, {}, from + QPoint(200, 150));
    EXPECT_EQ(boxes, std::vector<std::string>{"とりこみますか？"});
    WaitForTheEnd();
    ASSERT_TRUE(page().Slot<PRIM_DRAW>(0).prim.inUse);
    EXPECT_EQ(WrongPixels(page().Slot<PRIM_DRAW>(0), from), 0);
}

TEST_F(CaptureTest, OnWaylandThePhotoHoldsNoPixelOfTheHiddenEditor) {
    if (!RunOnWayland()) {
        return;
    }
    // The compositor's own picture of the screen, and the desktop with the
    // pattern as it was before the editor showed.
    const outside::DesktopPortal portal(outside::DesktopPortal::Screenshot);
    ASSERT_EQ(portal.Error(), "");
    pattern.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pattern));
    std::optional<QImage> desktop;
    platform::takeScreenPicture(nullptr, qApp, [&desktop](const QImage& p) {
        desktop = p.convertToFormat(QImage::Format_RGB32);
    });
    ASSERT_TRUE(QTest::qWaitFor([&desktop] { return desktop.has_value(); }, 30000));
    ASSERT_EQ(desktop->size(), QSize(1400, 1100));

    // The editor is hidden before the photo, and the compositor takes its
    // time to take it off the screen: what the capture window shows is the
    // desktop as it was, and so is a band cut from it.
    CCaptureWindow* capture = StartCapture();
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->grab().toImage().convertToFormat(QImage::Format_RGB32) == *desktop);
    const QRect band(600, 450, 200, 150);
    QTest::mousePress(capture, Qt::LeftButton, {}, band.topLeft());
    MoveWithButton(capture, band.center());
    QTest::mouseRelease(capture, Qt::LeftButton, {}, band.topLeft() + QPoint(200, 150));
    WaitForTheEnd();
    ASSERT_TRUE(page().Slot<PRIM_DRAW>(0).prim.inUse);
    EXPECT_TRUE(page().Slot<PRIM_DRAW>(0).picture.ToImage().convertToFormat(QImage::Format_RGB32) ==
                desktop->copy(band));
}

TEST_F(CaptureTest, OnWaylandARefusalOrNoAnswerSaysSoWithinTheBound) {
    if (!RunOnWayland({{"VALTO_SCREEN_PICTURE_WAIT_MS", "1500"}})) {
        return;
    }
    Open();
    for (const auto behaviour : {outside::DesktopPortal::Refuse, outside::DesktopPortal::Silent}) {
        const outside::DesktopPortal portal(behaviour);
        ASSERT_EQ(portal.Error(), "");
        boxes.clear();
        ClickButton(kObjectBar, kCmdScreenCapture);
        EXPECT_FALSE(frame.isVisible());
        WaitForTheEnd();
        EXPECT_EQ(boxes, std::vector<std::string>{"このがめんは、とりこめません。\n"
                                                  "（がめんの絵を読みとれませんでした）"});
        EXPECT_FALSE(page().Slot<PRIM_DRAW>(0).prim.inUse);
    }
}

} // namespace
} // namespace folvane::test
