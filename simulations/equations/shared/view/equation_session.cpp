/*
 * Keeps one equation in solving and turns each command into an engine operation, a caption and a
 * new line in the step list. A manual command goes from OnSolveStep to ExecuteStep, while
 * automatic solving hands its steps to a callback; both add their lines through AddStep. The
 * engine reports through two shared globals, SolveSurvey for the equation's condition and
 * termsChanged for whether an operation altered it, so they have to be refreshed before they are
 * read. UpdateControls surveys again and derives the buttons and the manual choices from the
 * result. An equation the engine refuses is dropped, but the entered copy stays to start again
 * from.
 */
#include "simulations/equations/shared/view/equation_session.h"

#include "simulations/equations/engine/equation_entry.h"
#include "simulations/equations/engine/solve_survey.h"

#include "platform/text.h"

#include <cctype>

namespace simulations::equations {

namespace {

// The caption line of a step in the applied-problem program.
constexpr QRgb kCaptionInk = 0xFF0000BE; // RGB(0, 0, 190)

} // namespace

// The table is indexed by the kind numbers that BuildChoices gives its rows, so both must change
// together: kind 3 is the transpose row there and the fourth entry here. A kind outside 0 to 13
// gives 0, which ExecuteStep treats as a command that changes nothing.
int CommandOfChoice(int kind) {
    static constexpr int kCommands[] = {
        ID_STEP_EXPAND,   ID_STEP_CALCULATE,       ID_STEP_COLLECT, ID_STEP_TRANSPOSE,
        ID_STEP_SWAP,     ID_STEP_CLEAR_FRACTIONS, ID_STEP_DIVIDE,  ID_STEP_NEGATE,
        ID_STEP_TIMES_10, ID_STEP_TIMES_100,       ID_STEP_ADD,     ID_STEP_SUBTRACT,
        ID_STEP_MULTIPLY, ID_STEP_DIVIDE_BY};
    return kind >= 0 && kind < static_cast<int>(std::size(kCommands)) ? kCommands[kind] : 0;
}

// Reading stops at the first character that is not a digit, so "-12.5" gives -12 and "X" gives 0.
int LeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping after each digit keeps the next multiplication by ten far inside long long, and
        // the negated cap still fits an int.
        if (value > 0x7FFFFFFFLL) // what a 32-bit reading of a longer run keeps is of no use
            value = 0x7FFFFFFFLL;
    }
    return static_cast<int>(negative ? -value : value);
}

CEquationSession::CEquationSession(const EquationProgram& program, CStepList& steps,
                                   ValueSource& values)
    : m_program(program), m_steps(steps), m_values(values) {}

// A null pointer or an expression that is not an equation leaves the session without a current and
// an entered equation, and m_bSolved as it was.
void CEquationSession::SetEquation(ExpPtr equation) {
    m_pEquation.reset();
    m_pEntered.reset();
    if (!equation || !equation->AsEquExp())
        return;
    m_pEquation.reset(static_cast<CEquExp*>(equation.release()));
    // The copy is taken before PrepareEquation works on the current equation, so a restart begins
    // from what was entered. If preparing fails, only the current equation is dropped.
    m_pEntered.reset(static_cast<CEquExp*>(m_pEquation->Copy().release()));
    m_bSolved = false;
    if (PrepareEquation(*m_pEquation) != EquationStatus::Ok)
        DiscardEquation();
}

void CEquationSession::RestoreEntered() {
    m_pEquation.reset();
    if (m_pEntered) {
        m_pEquation.reset(static_cast<CEquExp*>(m_pEntered->Copy().release()));
        m_bSolved = false;
        if (PrepareEquation(*m_pEquation) != EquationStatus::Ok)
            DiscardEquation();
    }
}

// Restarts only while there is a current equation; after a discard this just empties the step
// list.
void CEquationSession::ClearSolving() {
    if (m_pEquation) {
        m_pEquation.reset();
        if (m_pEntered)
            RestoreEntered();
    }
    m_steps.Clear();
}

// Clearing first keeps the results of an earlier equation from being read when there is no current
// one. Although const, this overwrites the shared record.
void CEquationSession::Survey() const {
    SolveSurvey.Clear();
    if (m_pEquation)
        m_pEquation->Survey();
}

// Marking the session solved keeps automatic solving disabled until SetEquation or RestoreEntered
// brings in an equation.
void CEquationSession::DiscardEquation() {
    m_pEquation.reset();
    m_bSolved = true;
}

void CEquationSession::CheckVariable() {
    // The qualified name is needed because the member function hides the free function of the same
    // name.
    if (m_pEquation && !equations::CheckVariable(*m_pEquation))
        DiscardEquation();
}

// Reads the current equation as it stands after the operation, so callers must still hold one.
void CEquationSession::AddStep(const std::string& caption, bool scrollToEnd) {
    m_steps.AddText(caption, m_program.applied() ? kCaptionInk : kBlack);
    m_steps.AddExp(*m_pEquation);
    if (scrollToEnd)
        m_steps.ScrollToEnd();
}

// Returns false, with the equation untouched, when no value came back; OnSolveStep then ends
// without adding a line.
bool CEquationSession::ValueStep(const char* titleUtf8, int keypad, int captionId,
                                 std::string& caption, bool (CEquExp::*operation)(const CExp&)) {
    std::optional<EnteredValue> value = m_values.AskValue(platform::sjis(titleUtf8), keypad);
    if (!value || !value->term)
        return false;
    // The equation may have gone while the dialog was open (a close request).
    if (!m_pEquation)
        return false;
    (m_pEquation.get()->*operation)(*value->term);
    caption = FormatCaption(Text(captionId), LeadingInteger(value->text));
    return true;
}

// False means the step was given up. True does not promise a change: the caller looks at
// termsChanged for that. The caller must hold an equation.
bool CEquationSession::ExecuteStep(int command, std::string& caption) {
    CEquExp& e = *m_pEquation;
    switch (command) {
    case ID_STEP_CALCULATE:
        // This relies on the survey made before the command. Without like constant terms nothing
        // is calculated, and a caption is returned all the same.
        if (SolveSurvey.likeConstTerms == 1)
            e.Calculate();
        caption = Text(IDS_STEP_CALCULATE);
        return true;
    case ID_STEP_EXPAND:
        e.Expand();
        caption = Text(IDS_STEP_EXPAND);
        return true;
    case ID_STEP_COLLECT:
        e.CollectLikeTerms();
        caption = Text(IDS_STEP_COLLECT);
        return true;
    case ID_STEP_TRANSPOSE:
        e.Transpose();
        caption = Text(IDS_STEP_TRANSPOSE);
        return true;
    case ID_STEP_SWAP:
        e.SwapSides();
        caption = Text(IDS_STEP_SWAP);
        return true;
    case ID_STEP_CLEAR_FRACTIONS: {
        // 1 is the neutral start for a least common multiple. A negative result gives the step up
        // before either side is multiplied.
        int lcm = 1;
        e.CollectDenominatorLcm(&lcm);
        if (lcm < 0)
            return false;
        e.MultiplyBothSidesBy(*Decimal::FromInteger(lcm));
        e.SetFractionsCleared();
        caption = FormatCaption(Text(IDS_STEP_CLEAR_FRACTIONS), lcm);
        return true;
    }
    case ID_STEP_DIVIDE:
        e.DivideByCoefficient();
        caption = Text(IDS_STEP_DIVIDE);
        return true;
    case ID_STEP_NEGATE:
        e.Negate();
        caption = Text(IDS_STEP_NEGATE);
        return true;
    case ID_STEP_TIMES_10:
        e.MultiplyBothSidesBy(*Decimal::FromInteger(10));
        caption = Text(IDS_STEP_TIMES_10);
        return true;
    case ID_STEP_TIMES_100:
        e.MultiplyBothSidesBy(*Decimal::FromInteger(100));
        caption = Text(IDS_STEP_TIMES_100);
        return true;
    case ID_STEP_ADD:
        return ValueStep("両辺に足す値の編集", KEYPAD_ADDEND, IDS_STEP_ADD, caption,
                         &CEquExp::AddToBothSides);
    case ID_STEP_SUBTRACT:
        return ValueStep("両辺からひく値の編集", KEYPAD_ADDEND, IDS_STEP_SUBTRACT, caption,
                         &CEquExp::SubtractFromBothSides);
    case ID_STEP_MULTIPLY:
        return ValueStep("両辺にかける値の編集", KEYPAD_MULTIPLIER, IDS_STEP_MULTIPLY, caption,
                         &CEquExp::MultiplyBothSides);
    case ID_STEP_DIVIDE_BY:
        return ValueStep("両辺を割る値の編集", KEYPAD_MULTIPLIER, IDS_STEP_DIVIDE_BY, caption,
                         &CEquExp::DivideBothSides);
    default:
        return true;
    }
}

int CEquationSession::OnSolveStep(int command) {
    if (m_pEquation) {
        // Zeroed so that only changes made by this command count.
        termsChanged = 0;
        bool givenUp = false;
        const EquationStatus status = RunGuarded([&] {
            std::string caption;
            if (!ExecuteStep(command, caption)) {
                // The return below leaves only the lambda, so the flag carries the decision out to
                // OnSolveStep.
                givenUp = true;
                return;
            }
            if (!m_pEquation)
                return;
            // A command that altered nothing adds no line to the list.
            if (termsChanged) {
                AddStep(caption, true);
                if (m_program.applied()) {
                    Survey();
                    if (SolveSurvey.solved == 1) {
                        m_steps.AddAnswer(m_strUnit, *m_pEquation);
                        m_steps.ScrollToEnd();
                    }
                }
            }
            // Zeroed again so that the follow-up expansion below is judged by its own changes, not
            // by those of the first step.
            termsChanged = 0;
            Survey();
            // Clearing fractions can leave products to expand though no bracket exists. They are
            // expanded at once, and the result gets a second line with the IDS_STEP_NONE caption
            // instead of the expansion's own.
            if (command == ID_STEP_CLEAR_FRACTIONS && SolveSurvey.needExpand == 1 &&
                SolveSurvey.bracketExists == 0) {
                if (!ExecuteStep(ID_STEP_EXPAND, caption)) {
                    givenUp = true;
                    return;
                }
                if (termsChanged)
                    AddStep(Text(IDS_STEP_NONE), true);
            }
        });
        if (givenUp)
            return 0;
        if (status != EquationStatus::Ok)
            DiscardEquation();
    }
    CheckVariable();
    return 1;
}

void CEquationSession::OnAutoSolve() {
    if (!m_pEquation)
        return;
    m_nLastAutoKind = 0;
    // The solver works on the current equation itself, so AddStep can read m_pEquation and the
    // callback ignores its last argument.
    const EquationStatus status =
        SolveAutomatically(*m_pEquation, [this](int kind, int value, const CEquExp&) {
            std::string caption;
            switch (kind) {
            case STEP_EXPAND:
                caption = "$" + Text(IDS_STEP_EXPAND);
                break;
            case STEP_COLLECT:
                caption = Text(IDS_STEP_COLLECT);
                break;
            case STEP_TRANSPOSE:
                caption = Text(IDS_STEP_TRANSPOSE);
                break;
            case STEP_CLEAR_FRACTIONS:
                caption = FormatCaption(Text(IDS_STEP_CLEAR_FRACTIONS), value);
                break;
            case STEP_CLEAR_DECIMALS:
                caption = FormatCaption(Text(IDS_STEP_MULTIPLY), value);
                break;
            case STEP_DIVIDE:
                caption = Text(IDS_STEP_DIVIDE);
                break;
            case STEP_CALCULATE:
                caption = Text(IDS_STEP_CALCULATE);
                break;
            default:
                break;
            }
            // A run of equal kinds is captioned once: expand, expand, collect gives the expand
            // caption, the IDS_STEP_NONE caption, then the collect caption.
            if (kind == m_nLastAutoKind)
                caption = Text(IDS_STEP_NONE);
            m_nLastAutoKind = kind;
            AddStep(caption, false);
        });
    switch (status) {
    case EquationStatus::Ok:
        m_bSolved = true;
        break;
    case EquationStatus::SolveFailed:
        break; // the equation stays as far as it got
    default:
        DiscardEquation(); // X is gone, or a refusal
        break;
    }
}

// Reads the survey record, so Survey must have run for the current equation. The rows stand in the
// order of the list, not of their kinds. Calculating is held back while expanding or collecting X
// terms is possible: with like X terms and like constants together, only collecting is offered of
// the two.
void CEquationSession::BuildChoices() {
    m_choices.clear();
    const SolveSurveyRecord& s = SolveSurvey;
    // The eight rows that depend on this alone are available for an equation in any form until it
    // is solved.
    const bool open = m_pEquation && s.solved == 0;
    const struct {
        int kind;
        int textId;
        bool offered;
    } rows[] = {
        {0, IDS_CHOICE_EXPAND, s.needExpand == 1},
        {3, IDS_CHOICE_TRANSPOSE, s.needTranspose == 1},
        {2, IDS_CHOICE_COLLECT, s.likeVarTerms == 1},
        {1, IDS_CHOICE_CALCULATE,
         s.needExpand == 0 && s.likeVarTerms == 0 && s.likeConstTerms == 1},
        {5, IDS_CHOICE_CLEAR_FRACTIONS, s.fractionsToClear == 1 && s.fractionsCleared == 0},
        {6, IDS_CHOICE_DIVIDE, s.readyToDivide == 1},
        {7, IDS_CHOICE_NEGATE, open},
        {4, IDS_CHOICE_SWAP, open},
        {8, IDS_CHOICE_TIMES_10, open},
        {9, IDS_CHOICE_TIMES_100, open},
        {10, IDS_CHOICE_ADD, open},
        {11, IDS_CHOICE_SUBTRACT, open},
        {12, IDS_CHOICE_MULTIPLY, open},
        {13, IDS_CHOICE_DIVIDE_BY, open},
    };
    for (const auto& row : rows)
        if (row.offered)
            m_choices.push_back({row.kind, row.textId});
}

ControlStates CEquationSession::UpdateControls(const std::string& saveText) {
    Survey();
    // The flag is only raised here, never lowered, so a solved or discarded state lasts until an
    // equation is set or restored.
    if (m_pEquation && SolveSurvey.solved == 1)
        m_bSolved = true;
    ControlStates states;
    states.save = !saveText.empty();
    states.autoSolve = m_program.plain() && !m_bSolved;
    BuildChoices();
    states.manual = !m_choices.empty();
    states.clear = !m_steps.IsEmpty();
    return states;
}

} // namespace simulations::equations
