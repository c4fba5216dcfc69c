#pragma once
// What the equation programs call the engine for: the check of an entered
// equation or value (the editor's OK, and an equation loaded from a slot
// file, which is checked the same way), the preparation of a new equation,
// the check that X is left, and the automatic solver.
//
// None of these throws: a refusal has shown its message through the message
// sink, and the function answers with its status.

#include "simulations/equations/engine/equation.h"
#include "simulations/equations/engine/equation_messages.h"
#include "simulations/equations/engine/equation_parser.h"

#include <functional>
#include <string_view>

namespace simulations::equations {

// The editor's keypads: an equation, a value to multiply or divide by, a
// value to add or subtract.
enum Keypad { KEYPAD_EQUATION = 0, KEYPAD_MULTIPLIER = 1, KEYPAD_ADDEND = 2 };

struct EntryResult {
    EquationStatus status = EquationStatus::Ok;
    // The term as parsed, when status is Ok: a CEquExp for KEYPAD_EQUATION.
    ExpPtr term;
};

// An equation must hold "=", parse, be an equation at its top and nowhere
// below, be linear (X to the power 1 at most, and no X in a denominator),
// and survive its preparation (which is tried on a copy). A value must
// parse, be no equation, not be 0 and be a single term.
EntryResult CheckEntry(CEquationParser& parser, std::string_view text, int keypad);

// The start of a new equation: survey and preparation.
EquationStatus PrepareEquation(CEquExp& equation);

// False, after the message that X is gone, when no X is left.
bool CheckVariable(const CEquExp& equation);

// Runs a step or any other use of the term tree; a refusal (its message
// already shown) becomes its status. The terms parked during the step go.
EquationStatus RunGuarded(const std::function<void()>& step);

// One step of the automatic solver that changed the equation.
using SolveStepSink = std::function<void(int kind, int value, const CEquExp& equation)>;

// Repeats the solver's next step until the equation is solved. Answers Ok
// when solved; NoVariable when X is gone (the caller discards the
// equation); SolveFailed after stepLimit steps that did not solve it (the
// equation stays as far as it got); or the status of a refusal (the caller
// discards the equation).
EquationStatus SolveAutomatically(CEquExp& equation, const SolveStepSink& onStep,
                                  int stepLimit = 20);

} // namespace simulations::equations
