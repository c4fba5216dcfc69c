#include "dokubox/server/util/event_pump.h"
#include "dokubox/server/util/shell_info.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace dokubox {
namespace {

TEST(EventPumpTest, NothingWithoutAnApplication) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(PumpOneMessage(), 0);
}

// One application for the rest of these tests; the offscreen platform keeps
// it from needing a display.
TEST(EventPumpTest, RunsWaitingEventsOnTheGuiThreadOnly) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int argc = 1;
    char name[] = "dokubox_util_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);

    bool ran = false;
    QMetaObject::invokeMethod(
        &app, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_NE(PumpOneMessage(), 0);
    EXPECT_TRUE(ran);

    int onWorker = -1;
    std::thread worker([&] { onWorker = PumpOneMessage(); });
    worker.join();
    EXPECT_EQ(onWorker, 0);

    // With an application there is always an icon to draw, theme or not.
    const CSystemImageList* list = GetSystemImageList(false);
    const int folder = GetShellIconIndex(true, "");
    const int file = GetShellIconIndex(false, "a.qvx");
    EXPECT_FALSE(list->Icon(folder).isNull());
    EXPECT_FALSE(list->Icon(file).isNull());
}

} // namespace
} // namespace dokubox
