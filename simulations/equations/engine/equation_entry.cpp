/*
 * Checks typed text, prepares new equations and drives the solver, turning the engine's UserAbort
 * exceptions into status values. CheckEntry parses the text and tests the resulting term, and for
 * an equation it also tries the preparation on a copy. SolveAutomatically alternates one solving
 * step with a fresh survey until the equation is solved or the run gives up. The functions share
 * the process-wide SolveSurvey and termsChanged, and the survey record is cleared before each
 * survey made here.
 */
#include "simulations/equations/engine/equation_entry.h"

#include "simulations/equations/engine/solve_survey.h"

#include <algorithm>

namespace simulations::equations {

namespace {

// For refusals found without an exception. After a UserAbort the message has already been shown,
// so callers return the bare status instead.
EntryResult Refused(EquationStatus status) {
    ReportStatus(status);
    return {status, nullptr};
}

// Tries the preparation on a copy, leaving the process-wide solving state
// as it was.
EquationStatus TryPreparation(const CEquExp& equation) {
    const SolveSurveyRecord survey = SolveSurvey;
    const int changed = termsChanged;
    ExpPtr copy = equation.Copy();
    const EquationStatus status = PrepareEquation(static_cast<CEquExp&>(*copy));
    SolveSurvey = survey;
    termsChanged = changed;
    return status;
}

} // namespace

EquationStatus RunGuarded(const std::function<void()>& step) {
    EquationStatus status = EquationStatus::Ok;
    try {
        step();
    } catch (const UserAbort& abort) {
        status = abort.status();
    }
    // Runs after success and refusal alike, but an exception of another type leaves before it.
    ClearDeferredTerms();
    return status;
}

EntryResult CheckEntry(CEquationParser& parser, std::string_view text, int keypad) {
    if (keypad == KEYPAD_EQUATION && std::count(text.begin(), text.end(), '=') == 0)
        return Refused(EquationStatus::NoEqualsSign);
    EntryResult result;
    result.status = RunGuarded([&] { result.term = parser.ParseTerm(text); });
    if (result.status != EquationStatus::Ok)
        return {result.status, nullptr};
    const CExp& term = *result.term;
    if (keypad == KEYPAD_EQUATION) {
        if (!term.AsEquExp())
            return Refused(EquationStatus::BadEquation);
        // CheckVariable reads a highest degree of 0 as no X, so an entry without X fails this
        // comparison too and is reported as NotLinear.
        if (term.GetDegreeRange() != DegreeRange{0, 1})
            return Refused(EquationStatus::NotLinear);
        const EquationStatus prepared = TryPreparation(static_cast<const CEquExp&>(term));
        if (prepared != EquationStatus::Ok)
            return {prepared, nullptr};
        return result;
    }
    if (term.AsEquExp())
        return Refused(EquationStatus::BadEquation);
    if (term.IsZero())
        return Refused(EquationStatus::ZeroValue);
    if (term.AsIntExp())
        return Refused(EquationStatus::SeveralTerms);
    return result;
}

EquationStatus PrepareEquation(CEquExp& equation) {
    return RunGuarded([&] {
        SolveSurvey.Clear();
        equation.Survey();
        equation.Prepare();
    });
}

bool CheckVariable(const CEquExp& equation) {
    if (equation.GetDegreeRange().highest != 0)
        return true;
    ReportStatus(EquationStatus::NoVariable);
    return false;
}

EquationStatus SolveAutomatically(CEquExp& equation, const SolveStepSink& onStep, int stepLimit) {
    EquationStatus outcome = EquationStatus::Ok;
    const EquationStatus refusal = RunGuarded([&] {
        SolveSurvey.Clear();
        equation.Survey();
        for (int count = 0; !SolveSurvey.solved;) {
            termsChanged = 0;
            equation.SolveStep();
            // The division by a coefficient of 1 finds it solved (X over a
            // fraction of fractions, which no survey calls solved).
            const bool solvedByStep = SolveSurvey.solved != 0;
            // RunGuarded clears only once, after the whole run, so the terms parked by this step
            // are dropped here.
            ClearDeferredTerms();
            // The sink is told before the check for X, so it also receives a step that made X
            // vanish.
            if (termsChanged && onStep)
                onStep(lastStepKind, lastStepValue, equation);
            if (!CheckVariable(equation)) {
                outcome = EquationStatus::NoVariable;
                return;
            }
            // Only steps that leave the equation unsolved count against the
            // limit: a step that solves it is never followed by the failure.
            SolveSurvey.Clear();
            equation.Survey();
            if (solvedByStep || SolveSurvey.solved) {
                // The fresh survey may have left this at 0, so the result noted before the
                // clearing is put back.
                SolveSurvey.solved = 1;
                return;
            }
            // With the default limit of 20, the 21st unsolved step brings count to 21 and ends the
            // run.
            if (++count > stepLimit) {
                ReportStatus(EquationStatus::SolveFailed);
                outcome = EquationStatus::SolveFailed;
                return;
            }
        }
    });
    return refusal != EquationStatus::Ok ? refusal : outcome;
}

} // namespace simulations::equations
