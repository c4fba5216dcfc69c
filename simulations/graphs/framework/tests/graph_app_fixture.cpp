/*
 * Runs a whole graph program for a test. Start writes the INI file, builds the application and
 * waits for its window, the mouse and key helpers send Qt events to the active view, and Stop or
 * the destructor takes the program down. The helpers share one app pointer and reach the view
 * through it, so they need a Start that returned true. Values and pixels to compare come from the
 * screen object's own state and back buffer.
 */
#include "simulations/graphs/framework/tests/graph_app_fixture.h"

#include "simulations/graphs/framework/model/graph_value.h"

#include "platform/text.h"

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace simulations::graphs::test_support {

GraphAppTest::GraphAppTest(const GraphProgram& program, std::string iniName)
    : program(program), iniName(std::move(iniName)) {}

// Covers a test that ended without Stop, and a failed Start, after which the application may have
// no main frame. After Stop the pointer is empty and nothing is left to end.
GraphAppTest::~GraphAppTest() {
    if (app) {
        app->m_bCloseRequested = 1; // no question while the test ends
        if (app->mainFrame())
            app->mainFrame()->close();
        app->ExitInstance();
    }
    app.reset();
}

bool GraphAppTest::Start(const char* ini, std::vector<const char*> args,
                         common::ResourceModule module) {
    if (ini)
        std::ofstream(work.file(iniName), std::ios::binary) << platform::sjis(ini);
    app = std::make_unique<CGraphApp>(program);
    if (!app->InitInstance(static_cast<int>(args.size()), args.data(), std::move(module)))
        return false;
    // An expectation does not end the function, so a window that fails to show is reported while
    // true is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame()));
    frame()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame()));
    return true;
}

void GraphAppTest::Click(QPoint pt, Qt::MouseButton button) {
    QTest::mouseMove(view(), pt);
    QTest::mouseClick(view(), button, Qt::NoModifier, pt);
}

void GraphAppTest::DoubleClick(QPoint pt) {
    // What a mouse sends: press, release, and the second press followed by
    // the double-click event (QTest::mouseDClick sends the last one alone).
    Click(pt);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, pt);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, pt, view()->mapToGlobal(pt),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &doubleClick);
    Release(pt);
}

// Needs a running program, since frame() goes through app. Emptying the pointer at the end keeps
// the destructor from ending the program a second time.
void GraphAppTest::Stop() {
    app->m_bCloseRequested = 1;
    frame()->close();
    app->ExitInstance();
    app.reset();
    std::filesystem::remove(work.file(iniName));
}

void GraphAppTest::Press(QPoint pt) {
    QTest::mouseMove(view(), pt);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, pt);
}

void GraphAppTest::Release(QPoint pt) {
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, pt);
}

void GraphAppTest::Move(QPoint pt) {
    QTest::mouseMove(view(), pt);
}

void GraphAppTest::Drag(QPoint pt) {
    // QTest::mouseMove carries no button; a held button is sent as an event.
    QMouseEvent move(QEvent::MouseMove, pt, view()->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
}

void GraphAppTest::Type(const char* keys) {
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case '\n':
            QTest::keyClick(view(), Qt::Key_Return);
            break;
        case '<':
            QTest::keyClick(view(), Qt::Key_Backspace);
            break;
        default:
            QTest::keyClick(view(), *k);
            break;
        }
    }
}

void GraphAppTest::Ticks(int n) {
    // Counts the timer's own ticks: a loaded machine delays them.
    int ticks = 0;
    // The lambda holds the local counter by reference, so the connection has to be cut before
    // returning. The wait allows 100 ms a tick and ten seconds in reserve: 5 ticks get 10500 ms.
    const QMetaObject::Connection counting =
        QObject::connect(&view()->timer(), &QTimer::timeout, [&ticks] { ++ticks; });
    EXPECT_TRUE(QTest::qWaitFor([&ticks, n] { return ticks >= n; }, 10000 + 100 * n))
        << "the view's timer did not tick " << n << " times";
    QObject::disconnect(counting);
}

QPoint GraphAppTest::Spin(int constant, bool up) {
    // Constant 4 has a place of its own; constants 0 to 3 are offset from constant 0 by the table.
    // The down button is 9 pixels lower, so constant 3 down is (605, 149 + 134 + 9) = (605, 292).
    const QPoint field = constant == 4 ? QPoint(500, 365) : QPoint(605, 149);
    const int rows[] = {0, 26, 52, 134};
    const QPoint top = constant == 4 ? field : field + QPoint(0, rows[constant]);
    return up ? top : top + QPoint(0, 9);
}

std::string GraphAppTest::FieldText(int constant) {
    return ValueText(screen().graph.value(constant), true);
}

void GraphAppTest::Screenshot(const char* name) {
    if (const char* folder = std::getenv("VALTO_SCREENSHOTS"))
        frame()->grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

} // namespace simulations::graphs::test_support
