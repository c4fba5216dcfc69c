#pragma once
// The view of both equation programs: the labels, the task area (the
// equation display, or the problem text), the step list, the help line and
// the column of command buttons, and the commands behind them: entering,
// loading, saving and clearing, and the solving of equation_session.h.

#include "simulations/equations/shared/app/step_list_wnd.h"
#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/equation_session.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace simulations::equations {

// The view's command ids.
enum ViewCommand : int {
    ID_EDIT_PROBLEM = 113,
    ID_EDIT_EQUATION = 32771,
    ID_AUTO_SOLVE = 32776,
    ID_MANUAL_SOLVE = 32786,
    ID_LOAD = 32787,
    ID_CLEAR_SOLVING = 32788,
    ID_SAVE = 32797,
    ID_APP_EXIT = 57665,
};

class CMyView : public QWidget, public ValueSource {
    Q_OBJECT
public:
    // dataFolder: where the slot files live ("DATA/", ending with "/").
    CMyView(const EquationProgram& program, std::string dataFolder, QWidget* parent);
    ~CMyView() override;

    // The first update: the glyph sheet and the editor's skin. False when
    // either is missing.
    bool OnInitialUpdate();

    QPushButton* button(int command) const;
    QLabel* helpLine() const { return m_help; }
    CCalcWnd* stepList() const { return m_steps; }
    CHeadWnd* equationDisplay() const { return m_head; }
    QPlainTextEdit* problemText() const { return m_problem; }
    CEquationSession& session() { return *m_session; }
    const std::string& equationText() const { return m_strEquation; }
    const std::string& problem() const { return m_strProblem; }
    const std::string& whatX() const { return m_strWhatX; }
    const std::string& unit() const { return m_strUnit; }

    // WM_SOLVE_STEP.
    int OnSolveStep(int command);
    std::optional<EnteredValue> AskValue(const std::string& title, int keypad) override;

signals:
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCommand(int command);
    void OnEditProblem();
    void OnEditEquation();
    void OnLoad();
    void OnSave();
    void OnManualSolve();
    void OnClearSolving();
    void UpdateControls();
    void OnHelpTimer();
    void Track(QWidget* widget);

    const EquationProgram& m_program;
    std::string m_strDataFolder;
    QLabel* m_help = nullptr;
    CCalcWnd* m_steps = nullptr;
    CHeadWnd* m_head = nullptr;
    QPlainTextEdit* m_problem = nullptr;
    QWidget* m_taskArea = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::vector<std::pair<QRect, int>> m_helpAreas;
    QTimer* m_helpTimer;
    std::unique_ptr<CEquationSession> m_session;
    std::string m_strEquation;
    std::string m_strProblem;
    std::string m_strWhatX;
    std::string m_strUnit;
    bool m_bHelpEnabled = true;
    QPoint m_mouse{-1, -1};
};

} // namespace simulations::equations
