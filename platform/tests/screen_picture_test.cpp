// The picture of the screen: Qt's grab on X11 (a virtual X server), the
// desktop portal's Screenshot on Wayland (weston, a private session bus and
// the tests' stand-in portal).

#include "outside/desktop-portal/desktop_portal.h"
#include "platform/portal_screenshot.h"
#include "platform/screen_picture.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/wayland_session.h"
#include "platform/testing/xvfb_server.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace platform {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// A silent portal is given up after this long (VALTO_SCREEN_PICTURE_WAIT_MS).
constexpr const char* kBoundMs = "1500";

// Four quarters: red, green, blue, white.
QImage Quarters(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return image;
}

// The quarters at the screen's size in a file, as a portal answers with one.
std::string SavedQuarters(const test_support::TempDir& folder) {
    const std::string path = folder.file("screen.png");
    EXPECT_TRUE(Quarters({kWidth, kHeight}).save(QString::fromStdString(path)));
    return path;
}

// What takeScreenPicture handed over, once it has.
struct Answer {
    std::optional<QImage> picture;
    int calls = 0;
    bool Wait() {
        return QTest::qWaitFor([this] { return calls > 0; }, 30000);
    }
};

bool RequestsWaiting() {
    return !qApp->findChildren<PortalScreenshot*>().isEmpty();
}

// The picture, handed over through the event loop. A request that got its
// answer goes, and with it whatever could answer again; one given up at the
// bound stays for the portal's late answer (lateAnswerAwaited).
Answer Take(bool lateAnswerAwaited = false) {
    auto answer = std::make_shared<Answer>();
    takeScreenPicture(nullptr, qApp, [answer](const QImage& picture) {
        answer->picture = picture;
        ++answer->calls;
    });
    EXPECT_EQ(answer->calls, 0) << "handed over before the call returned";
    EXPECT_TRUE(answer->Wait()) << "no answer within the bound";
    if (!lateAnswerAwaited) {
        EXPECT_TRUE(QTest::qWaitFor([] { return !RequestsWaiting(); }, 30000))
            << "the request stays after its answer";
    }
    return *answer;
}

// Pixels of two pictures of the screen that differ.
int PixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int apart = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            apart += x.pixel(column, row) != y.pixel(column, row);
    return apart;
}

TEST(ScreenPart, CutsTheScreenOutOfTheDesktopAtTheScreensSize) {
    const QImage desktop = Quarters({200, 100});
    const struct {
        const char* name;
        QRect virtualGeometry;
        QRect screen;
        QRgb topLeft;
        QRgb bottomRight;
    } cases[] = {
        {"one screen", {0, 0, 200, 100}, {0, 0, 200, 100}, qRgb(255, 0, 0), qRgb(255, 255, 255)},
        {"the right one of two",
         {0, 0, 200, 100},
         {100, 0, 100, 100},
         qRgb(0, 255, 0),
         qRgb(255, 255, 255)},
        {"the left one, at a negative place",
         {-100, 0, 200, 100},
         {-100, 0, 100, 100},
         qRgb(255, 0, 0),
         qRgb(0, 0, 255)},
        {"twice as many pixels as the screen",
         {0, 0, 100, 50},
         {0, 0, 100, 50},
         qRgb(255, 0, 0),
         qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        const QImage part = screenPart(desktop, c.virtualGeometry, c.screen);
        EXPECT_EQ(part.size(), c.screen.size()) << c.name;
        EXPECT_EQ(part.pixel(1, 1), c.topLeft) << c.name;
        EXPECT_EQ(part.pixel(part.width() - 2, part.height() - 2), c.bottomRight) << c.name;
    }
    EXPECT_TRUE(screenPart(QImage(), {0, 0, 10, 10}, {0, 0, 10, 10}).isNull());
}

TEST(ScreenPicture, OnX11IsQtsGrabWithoutThePortal) {
    // No session bus there: the portal could not be asked.
    if (!test_support::onVirtualScreen(kWidth, kHeight))
        return;
    const Answer answer = Take();
    ASSERT_TRUE(answer.picture.has_value());
    EXPECT_EQ(answer.picture->size(), QSize(kWidth, kHeight));
}

TEST(ScreenPicture, OnWaylandIsThePortalsPictureWhoseFileGoes) {
    if (!test_support::onWaylandDesktop(kWidth, kHeight))
        return;
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("wayland"));
    const test_support::TempDir folder;
    const std::string source = SavedQuarters(folder);
    const outside::DesktopPortal portal(outside::DesktopPortal::Answer, source);
    ASSERT_EQ(portal.Error(), "");

    // The stand-in answers before its reply to the call: a picture only
    // for a caller that listened first.
    const Answer answer = Take();
    EXPECT_EQ(answer.calls, 1);
    ASSERT_TRUE(answer.picture.has_value());
    ASSERT_EQ(answer.picture->size(), QSize(kWidth, kHeight));
    EXPECT_EQ(answer.picture->pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(answer.picture->pixel(kWidth - 10, kHeight - 10), qRgb(255, 255, 255));
    // Not interactive, with a token of its own.
    const std::vector<std::string> calls = portal.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].starts_with("screenshot valto_")) << calls[0];
    EXPECT_TRUE(calls[0].ends_with(" interactive=0 parent=")) << calls[0];
    // The portal's file went, and only it.
    EXPECT_FALSE(std::filesystem::exists(portal.Folder() + "/Screenshot-1.png"));
    EXPECT_TRUE(std::filesystem::exists(source));

    // A second picture is a second call with a token of its own.
    const Answer again = Take();
    ASSERT_TRUE(again.picture.has_value());
    EXPECT_FALSE(again.picture->isNull());
    ASSERT_EQ(portal.Calls().size(), 2u);
    EXPECT_NE(portal.Calls()[1].substr(0, 30), calls[0].substr(0, 30));
}

TEST(ScreenPicture, OnWaylandARefusalNoPortalOrSilenceGiveNoPictureWithinTheBound) {
    if (!test_support::onWaylandDesktop(kWidth, kHeight,
                                        {{"VALTO_SCREEN_PICTURE_WAIT_MS", kBoundMs}}))
        return;
    const test_support::TempDir folder;
    const std::string source = SavedQuarters(folder);
    const struct {
        const char* name;
        std::optional<outside::DesktopPortal::Behaviour> portal;
        unsigned refusal;
    } cases[] = {
        {"the user refused", outside::DesktopPortal::Refuse, 1},
        {"another end", outside::DesktopPortal::Refuse, 2},
        {"no portal", std::nullopt, 0},
        {"a file on another host", outside::DesktopPortal::AnswerFromHost, 0},
        {"silence", outside::DesktopPortal::Silent, 0},
    };
    for (const auto& c : cases) {
        std::optional<outside::DesktopPortal> portal;
        if (c.portal) {
            portal.emplace(*c.portal, source, c.refusal);
            ASSERT_EQ(portal->Error(), "") << c.name;
        }
        const bool silent = c.portal == outside::DesktopPortal::Silent;
        const Answer answer = Take(/*lateAnswerAwaited=*/silent);
        EXPECT_EQ(answer.calls, 1) << c.name;
        ASSERT_TRUE(answer.picture.has_value()) << c.name;
        EXPECT_TRUE(answer.picture->isNull()) << c.name;
        if (c.portal == outside::DesktopPortal::AnswerFromHost) {
            // Neither read nor removed: the path is the other host's.
            EXPECT_TRUE(std::filesystem::exists(portal->Folder() + "/Screenshot-1.png"));
        }
        if (silent) {
            // Given up: the portal is told to drop its question.
            ASSERT_TRUE(QTest::qWaitFor([&portal] { return portal->Calls().size() == 2; }, 30000));
            EXPECT_TRUE(
                portal->Calls()[1].starts_with("close /org/freedesktop/portal/desktop/request/"))
                << portal->Calls()[1];
        }
    }
}

TEST(ScreenPicture, OnWaylandTheFileOfAnAnswerAfterTheBoundGoesUnread) {
    if (!test_support::onWaylandDesktop(kWidth, kHeight,
                                        {{"VALTO_SCREEN_PICTURE_WAIT_MS", kBoundMs}}))
        return;
    const test_support::TempDir folder;
    const std::string source = SavedQuarters(folder);
    const outside::DesktopPortal portal(outside::DesktopPortal::AnswerLate, source);
    ASSERT_EQ(portal.Error(), "");
    const std::string late = portal.Folder() + "/Screenshot-1.png";

    const Answer answer = Take(/*lateAnswerAwaited=*/true);
    ASSERT_TRUE(answer.picture.has_value());
    EXPECT_TRUE(answer.picture->isNull()) << "the answer came after the bound";
    ASSERT_TRUE(std::filesystem::exists(late)) << "the portal writes its file at the call";
    // The late answer takes its file away, and the request with it.
    EXPECT_TRUE(QTest::qWaitFor([] { return !RequestsWaiting(); }, 30000));
    EXPECT_FALSE(std::filesystem::exists(late));
    EXPECT_TRUE(std::filesystem::exists(source));
}

TEST(ScreenPicture, OnWaylandAWindowHiddenJustBeforeIsNoMoreOnTheScreensPicture) {
    if (!test_support::onWaylandDesktop(kWidth, kHeight))
        return;
    // Weston's own picture of its screen, as a portal gives it.
    const outside::DesktopPortal portal(outside::DesktopPortal::Screenshot);
    ASSERT_EQ(portal.Error(), "");
    const Answer desktop = Take();
    ASSERT_TRUE(desktop.picture.has_value());
    ASSERT_EQ(desktop.picture->size(), QSize(kWidth, kHeight));

    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setStyleSheet(QStringLiteral("background: red"));
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Answer shown = Take();
    ASSERT_TRUE(shown.picture.has_value());
    EXPECT_GE(PixelsApart(*desktop.picture, *shown.picture), 400 * 300) << "the window is shown";

    // Hidden and pictured at once: weston fades the window out first.
    window.hide();
    const Answer hidden = Take();
    ASSERT_TRUE(hidden.picture.has_value());
    EXPECT_EQ(PixelsApart(*desktop.picture, *hidden.picture), 0);
}

} // namespace
} // namespace platform
