/*
 * Drives a whole equation program from a test with simulated keys and clicks, and reads back its
 * step list and current equation as text. Start must come first, since the other helpers reach the
 * window through the app it creates. Modal dialogs are answered by ModalScript, whose timer keeps
 * running inside a dialog's event loop. A test therefore queues its actions before the click that
 * opens the dialog.
 */
#include "simulations/equations/shared/tests/equations_app_fixture.h"

#include "simulations/equations/shared/view/exp_editor.h"

#include "simulations/equations/engine/exp_text.h"

#include "platform/text.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>

namespace simulations::equations::test_support {

ModalScript::ModalScript() {
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &ModalScript::Tick);
    m_timer.start();
}

void ModalScript::Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog that stays in front gets one action only. An outer dialog that returns to the front
    // after an inner one closes counts as new and takes the next action. With no action queued,
    // m_last is left alone, so one added later still reaches the dialog in front.
    if (!modal || modal == m_last || m_actions.empty() || !modal->isVisible())
        return;
    m_last = modal;
    // Taken off the queue before it runs, so a dialog opened by this action gets the next one.
    // This also means done() tells that the last action was taken, not that it has finished.
    std::function<void(QWidget*)> action = std::move(m_actions.front());
    m_actions.pop_front();
    // From a timer of its own, so that this one keeps ticking for the
    // dialogs the action opens.
    QTimer::singleShot(0, modal, [action = std::move(action), modal] { action(modal); });
}

EquationAppTest::EquationAppTest(const EquationProgram& p) : program(p) {}

// Start may never have run, or may have failed before there was a main frame, so both are checked.
// The app is released here, while the test's folders still exist.
EquationAppTest::~EquationAppTest() {
    if (app) {
        app->m_bCloseRequested = 1; // no question while the test ends
        if (app->mainFrame())
            app->mainFrame()->close();
        app->ExitInstance();
    }
    app.reset();
}

// The INI is written before the app is created, so that InitInstance can find it; a null pointer
// writes none. False means that InitInstance failed.
bool EquationAppTest::Start(const char* ini) {
    if (ini)
        std::ofstream(work.file(std::string(program.name) + ".ini"), std::ios::binary) << ini;
    app = std::make_unique<CMyApp>(program);
    const char* args[] = {program.name.data()};
    if (!app->InitInstance(1, args, data.folder() + "DATA/"))
        return false;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame()));
    return true;
}

// A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
void EquationAppTest::Press(int command) {
    QPushButton* b = view()->button(command);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->isEnabled()) << command;
    QTest::mouseClick(b, Qt::LeftButton);
}

CExpEditWnd* EquationAppTest::EditorOf(QWidget* dialog) {
    return dialog ? dialog->findChild<CExpEditWnd*>() : nullptr;
}

void EquationAppTest::Keys(QWidget* dialog, const std::string& keys) {
    CExpEditWnd* editor = EditorOf(dialog);
    ASSERT_TRUE(editor) << "no editor in front";
    static const std::map<std::string, Qt::Key> kNamed = {
        {"F2", Qt::Key_F2},        {"F3", Qt::Key_F3},      {"F5", Qt::Key_F5},
        {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape}, {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},  {"Up", Qt::Key_Up},      {"Down", Qt::Key_Down},
        {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Space", Qt::Key_Space},
    };
    // For "2x{F2}3" the brace at 2 closes at 5, the name is the two characters between, and i
    // jumps to 5 so that the loop goes on with "3". An unknown name makes at() throw.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '{') {
            const std::size_t end = keys.find('}', i);
            const std::string name = keys.substr(i + 1, end - i - 1);
            QTest::keyClick(editor, kNamed.at(name));
            i = end;
        } else {
            QTest::keyClick(editor, keys[i]);
        }
    }
}

void EquationAppTest::Keypad(QWidget* dialog, const std::vector<int>& buttons) {
    CExpEditWnd* editor = EditorOf(dialog);
    ASSERT_TRUE(editor) << "no editor in front";
    for (const int b : buttons) {
        // The button's rectangle is in the editor's own coordinates, so its centre can be passed
        // on as it is.
        const QPoint centre = EditorButtons()[static_cast<std::size_t>(b)].screen.Inside().center();
        QTest::mouseMove(editor, centre);
        QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, centre);
    }
}

// The check right after Press relies on the dialog being opened and answered during the click
// itself.
void EquationAppTest::EnterEquation(int command, const std::string& keys) {
    script.Then([keys](QWidget* dialog) { Keys(dialog, keys + "{Enter}"); });
    Press(command);
    EXPECT_TRUE(script.done());
}

// Entries with an empty text are kept, so a line's index equals its entry number. A boxed entry
// reading "x=3" comes out as "[box] x=3".
std::vector<std::string> EquationAppTest::Lines() const {
    std::vector<std::string> lines;
    const CStepList& list = app->mainFrame()->activeView()->stepList()->list();
    for (int i = 0; i < list.entryCount(); ++i) {
        const ScrollData& e = list.entries()[static_cast<std::size_t>(i)];
        lines.push_back((e.nType == ENTRY_BOXED ? "[box] " : "") + EntryText(e));
    }
    return lines;
}

// Without an equation this gives "(none)", so a test can compare strings without checking for
// null.
std::string EquationAppTest::Current() const {
    const CEquExp* e = app->mainFrame()->activeView()->session().equation();
    return e ? ToText(*e) : "(none)";
}

} // namespace simulations::equations::test_support
