/*
 * Checks that a callback set with afterFirstPaint() runs once, after the window's content has been
 * painted, and not at all if the window is destroyed first.
 */
#include "platform/first_paint.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

class Counted : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::gray);
    }
};

TEST(FirstPaint, RunsOnceAfterAChildCoveringTheWindowHasPainted) {
    QWidget window;
    window.resize(120, 80);
    auto* cover = new Counted(&window);
    cover->setGeometry(0, 0, 120, 80);
    int calls = 0;
    // No paint count can be -1, so the value shows whether the callback ran.
    int paintsAtCall = -1;
    afterFirstPaint(window, [&] {
        ++calls;
        paintsAtCall = cover->paints;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0) << "nothing painted yet";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    EXPECT_GE(paintsAtCall, 1);
    // Forces another paint of the child, to show that the callback does not run a second time.
    const int paints = cover->paints;
    cover->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cover->paints > paints; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(FirstPaint, AWindowGoneBeforeItsPaintCallsNothing) {
    int calls = 0;
    auto window = std::make_unique<QWidget>();
    afterFirstPaint(*window, [&] { ++calls; });
    window.reset();
    // A second window's paint shows that events were handled after the first was destroyed, so a
    // callback still pending would have had its chance.
    Counted other;
    other.resize(50, 50);
    other.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.paints > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace platform
