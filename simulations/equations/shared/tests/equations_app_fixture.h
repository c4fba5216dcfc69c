#pragma once
// Runs an equation program in the test process: a private runtime folder
// (for the shared mutex), current folder (for the INI) and data folder,
// recorded message boxes, and a script of actions for the modal dialogs the
// program opens, driven with real key and mouse events.

#include "simulations/equations/shared/app/editor_dialog.h"
#include "simulations/equations/shared/app/equation_app.h"

#include "simulations/common/testing/window_fixture.h"

#include "platform/testing/temp_dir.h"
#include "platform/window_directory/window_host.h"

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;

namespace simulations::equations::test_support {

// Each action runs once on the next modal dialog that comes to the front.
class ModalScript : public QObject {
public:
    ModalScript();
    void Then(std::function<void(QWidget* dialog)> action) {
        m_actions.push_back(std::move(action));
    }
    bool done() const { return m_actions.empty(); }

private:
    void Tick();
    std::deque<std::function<void(QWidget*)>> m_actions;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};

class EquationAppTest : public common::test_support::SimulationWindowTest {
protected:
    explicit EquationAppTest(const EquationProgram& program);
    ~EquationAppTest() override;

    bool Start(const char* ini = nullptr);
    CMainFrame* frame() { return app->mainFrame(); }
    CMyView* view() { return frame()->activeView(); }
    std::string DataFolder() const { return data.folder(); }

    // A click on a view button by its command.
    void Press(int command);
    // Typed into the editor of the dialog: characters, and the keys named
    // in braces: {F2} {F3} {F5} {Enter} {Esc} {Left} {Right} {Up} {Down} {BS} {Del} {Space}.
    static void Keys(QWidget* editorDialog, const std::string& keys);
    // Clicks on the keypad buttons of the editor, by index.
    static void Keypad(QWidget* editorDialog, const std::vector<int>& buttons);
    static CExpEditWnd* EditorOf(QWidget* dialog);
    // Enters an equation through the editor dialog that the command opens.
    void EnterEquation(int command, const std::string& keys);

    // The step list, one line an entry (UTF-8): captions as shown, terms as
    // text, an answer as label, value and unit.
    std::vector<std::string> Lines() const;
    std::string Current() const;

    const EquationProgram& program;
    ModalScript script;
    platform::test_support::TempDir data;
    std::unique_ptr<CMyApp> app;
};

} // namespace simulations::equations::test_support
