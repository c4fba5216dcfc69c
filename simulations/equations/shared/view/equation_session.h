#pragma once
// The solving controller of both equation programs, without a window: the
// current equation and the copy it started from, the choices offered for the
// next manual step, the manual steps with their captions in the step list,
// the plain-equation program's automatic solving, and which of the view's
// buttons are usable. The engine's refusals reach the pupil through its
// message sink; the value steps ask the window for a value through
// ValueSource.

#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/step_list.h"

#include "simulations/equations/engine/equation.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace simulations::equations {

// The commands of the solving steps (WM_SOLVE_STEP's wParam).
enum SolveCommand : int {
    ID_STEP_CALCULATE = 110,
    ID_STEP_EXPAND = 32772,
    ID_STEP_COLLECT = 32773,
    ID_STEP_TRANSPOSE = 32775,
    ID_STEP_MULTIPLY = 32777,
    ID_STEP_DIVIDE_BY = 32778,
    ID_STEP_ADD = 32779,
    ID_STEP_SWAP = 32780,
    ID_STEP_CLEAR_FRACTIONS = 32789,
    ID_STEP_DIVIDE = 32790,
    ID_STEP_NEGATE = 32791,
    ID_STEP_TIMES_10 = 32792,
    ID_STEP_TIMES_100 = 32793,
    ID_STEP_SUBTRACT = 32794,
};

// One choice of the manual-solving dialog.
struct ManuItem {
    int nKind = 0;   // 0 to 13
    int nTextId = 0; // the text shown in the list
    friend bool operator==(const ManuItem&, const ManuItem&) = default;
};

// The command a choice sends.
int CommandOfChoice(int kind);

// What the editor dialog hands back for a value step.
struct EnteredValue {
    std::string text; // the expression text, as typed
    ExpPtr term;
};

class ValueSource {
public:
    virtual ~ValueSource() = default;
    // The value dialog with its title (code page 932) and keypad; nullopt
    // when cancelled.
    virtual std::optional<EnteredValue> AskValue(const std::string& title, int keypad) = 0;
};

// The usable buttons, by what the session holds.
struct ControlStates {
    bool save = false;
    bool autoSolve = false; // the plain-equation program only
    bool manual = false;
    bool clear = false;
};

// The integer a value's text spells from its first character: blanks, a
// sign, then digits; 0 when no digit comes there.
int LeadingInteger(const std::string& text);

class CEquationSession {
public:
    CEquationSession(const EquationProgram& program, CStepList& steps, ValueSource& values);

    // A new equation that passed the entry check: it becomes current and the
    // copy to start again from; surveyed and prepared.
    void SetEquation(ExpPtr equation);
    // The equation editor was cancelled: a copy of the entered equation, if
    // any, becomes current again.
    void RestoreEntered();
    // Drops the current equation (the editor opens).
    void DropEquation() { m_pEquation.reset(); }
    // 解法ｸﾘｱ: starts again from a copy of the entered equation, if there is
    // a current one; empties the step list.
    void ClearSolving();

    // One manual step: 1 when the step ran, 0 when it was given up before it
    // changed anything (a value dialog cancelled).
    int OnSolveStep(int command);
    // The plain-equation program's automatic solving.
    void OnAutoSolve();

    // Surveys the equation and gives the buttons' states; saveText is what
    // the save button would save.
    ControlStates UpdateControls(const std::string& saveText);
    const std::vector<ManuItem>& choices() const { return m_choices; }

    const CEquExp* equation() const { return m_pEquation.get(); }
    const CEquExp* entered() const { return m_pEntered.get(); }
    bool solved() const { return m_bSolved; }
    // The applied-problem program's unit for the answer line.
    void SetUnit(std::string unit) { m_strUnit = std::move(unit); }

private:
    bool ExecuteStep(int command, std::string& caption);
    bool ValueStep(const char* titleUtf8, int keypad, int captionId, std::string& caption,
                   bool (CEquExp::*operation)(const CExp&));
    void AddStep(const std::string& caption, bool scrollToEnd);
    void Survey() const;
    void CheckVariable();
    void DiscardEquation();
    void BuildChoices();
    const std::string& Text(int id) const { return m_program.strings.Load(id); }

    const EquationProgram& m_program;
    CStepList& m_steps;
    ValueSource& m_values;
    std::unique_ptr<CEquExp> m_pEquation;
    std::unique_ptr<CEquExp> m_pEntered;
    bool m_bSolved = true;
    std::vector<ManuItem> m_choices;
    int m_nLastAutoKind = 0;
    std::string m_strUnit;
};

} // namespace simulations::equations
