/*
 * Runs the graph program inside the test process and plays the pupil's part. The constructor
 * enters a temporary folder and answers message boxes from a queue, Start writes the INI and opens
 * the window, and the input helpers then send mouse and key events to the view. These helpers need
 * a Start that succeeded. The destructor closes the app and restores the folder.
 */
#include "simulations/graphs/quenby/tests/quenby_fixture.h"

#include "simulations/graphs/quenby/quenby_program.h"

#include "simulations/graphs/framework/model/graph_value.h"

#include "platform/text.h"

#include <QTest>

#include <filesystem>
#include <fstream>

namespace simulations::quenby::test_support {

// The old folder is saved in the initialiser list, before the body changes it. The change matters
// because the program names its INI relative to the current folder.
QuenbyAppTest::QuenbyAppTest()
    : m_previousFolder(std::filesystem::current_path().string()),
      m_boxes([this](const platform::MessageBoxRequest& r) {
          boxes.push_back(r);
          // A box with no queued answer still gets a result, so it can't hold up the test.
          if (answers.empty())
              return platform::defaultResult(r);
          const int answer = answers.front();
          answers.pop_front();
          return answer;
      }) {
    std::filesystem::current_path(work.path());
}

QuenbyAppTest::~QuenbyAppTest() {
    if (app) {
        app->m_bCloseRequested = 1; // no question while the test ends
        // After a failed Start the app exists but may have no window.
        if (app->mainFrame())
            app->mainFrame()->close();
        app->ExitInstance();
    }
    app.reset();
    // Done in the body, which runs before members and bases are destroyed, so the temporary folder
    // is no longer current when it goes.
    std::filesystem::current_path(m_previousFolder);
}

bool QuenbyAppTest::Start(const char* ini, std::vector<const char*> args,
                          common::ResourceModule module) {
    // Null writes nothing, and a file from an earlier Start stays in force.
    if (ini)
        std::ofstream(work.file("quenby.ini"), std::ios::binary) << platform::sjis(ini);
    app = std::make_unique<graphs::CGraphApp>(QuenbyProgram());
    if (!app->InitInstance(static_cast<int>(args.size()), args.data(), std::move(module)))
        return false;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame()));
    frame()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame()));
    return true;
}

void QuenbyAppTest::Click(QPoint pt, Qt::MouseButton button) {
    QTest::mouseMove(view(), pt);
    QTest::mouseClick(view(), button, Qt::NoModifier, pt);
}

void QuenbyAppTest::DoubleClick(QPoint pt) {
    QTest::mouseMove(view(), pt);
    QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, pt);
}

void QuenbyAppTest::Press(QPoint pt) {
    QTest::mouseMove(view(), pt);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, pt);
}

void QuenbyAppTest::Release(QPoint pt) {
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, pt);
}

void QuenbyAppTest::Move(QPoint pt) {
    QTest::mouseMove(view(), pt);
}

void QuenbyAppTest::Drag(QPoint pt) {
    // QTest::mouseMove carries no button; a held button is sent as an event.
    QMouseEvent move(QEvent::MouseMove, pt, view()->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
}

// A newline stands for Enter and < for Backspace, so "12<\n" enters 1.
void QuenbyAppTest::Type(const char* keys) {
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

void QuenbyAppTest::Ticks(int n) {
    // Allows 100 ms a tick plus 50 ms to spare: two ticks wait 250 ms.
    QTest::qWait(100 * n + 50);
}

// Constant 4 has its own spot; the others are offsets from the first. For constant 3 the up button
// is at y = 149 + 134 = 283, and the down button 9 lower at 292.
QPoint QuenbyAppTest::Spin(int constant, bool up) {
    const QPoint field = constant == 4 ? QPoint(500, 365) : QPoint(605, 149);
    const int rows[] = {0, 26, 52, 134};
    const QPoint top = constant == 4 ? field : field + QPoint(0, rows[constant]);
    return up ? top : top + QPoint(0, 9);
}

std::string QuenbyAppTest::FieldText(int constant) {
    return graphs::ValueText(screen().graph.value(constant), true);
}

// Box texts arrive in code page 932 and are converted so that they compare with the tests' UTF-8
// literals.
std::vector<std::string> QuenbyAppTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes)
        texts.push_back(platform::cp932ToUtf8(b.text));
    return texts;
}

} // namespace simulations::quenby::test_support
