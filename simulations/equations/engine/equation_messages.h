#pragma once
// What the equation engine refuses, and how the refusal reaches the pupil.
//
// A refusal (an input error, a zero denominator, an overflow, a bad
// exponent) shows its fixed text once, through the process-wide message sink
// that the program installs (an OK-only message box), and then throws
// UserAbort. The editor, the parser's callers and the step handlers catch it
// and discard the input or the step; the entry and solving functions of
// equation_entry.h do that themselves and answer with the status.

#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace simulations::equations {

enum class EquationStatus {
    Ok,
    // the term model
    ZeroDenominator,
    Overflow,
    ExponentNotNumber,
    ExponentUnreadable,
    ExponentDecimal,
    ExponentRange,
    // the parser
    NoInput,
    BadCharacter,
    BadNumber,
    TooManyDigits,
    NoDigitAfterPoint,
    TooManyDecimals,
    NotX,
    BadEquation,
    // the checks of an entered equation or value
    NoEqualsSign,
    NotLinear,
    ZeroValue,
    SeveralTerms,
    // solving
    NoVariable,
    SolveFailed,
};

// The fixed text of a status, code page 932; empty for Ok.
const std::string& StatusText(EquationStatus status);

// The stand-in of the class library's user exception. text is what was
// shown, code page 932.
class UserAbort : public std::exception {
public:
    UserAbort(EquationStatus status, std::string text)
        : m_status(status), m_text(std::move(text)) {}
    EquationStatus status() const { return m_status; }
    const std::string& text() const { return m_text; }
    const char* what() const noexcept override { return "equation input refused"; }

private:
    EquationStatus m_status;
    std::string m_text;
};

// text is code page 932. Without a sink the text goes to standard error.
using EquationMessageSink = std::function<void(const std::string& text)>;

// Replaces the sink for the whole process; returns the previous one.
EquationMessageSink SetEquationMessageSink(EquationMessageSink sink);

class ScopedEquationMessageSink {
public:
    explicit ScopedEquationMessageSink(EquationMessageSink sink)
        : m_previous(SetEquationMessageSink(std::move(sink))) {}
    ~ScopedEquationMessageSink() { SetEquationMessageSink(std::move(m_previous)); }
    ScopedEquationMessageSink(const ScopedEquationMessageSink&) = delete;
    ScopedEquationMessageSink& operator=(const ScopedEquationMessageSink&) = delete;

private:
    EquationMessageSink m_previous;
};

// Shows the status's text (followed by "[detail]" when detail is given, as
// the parser names the offending text).
void ReportStatus(EquationStatus status, const std::string* detail = nullptr);

// ReportStatus, then throws UserAbort.
[[noreturn]] void Abort(EquationStatus status);
[[noreturn]] void Abort(EquationStatus status, const std::string& detail);

} // namespace simulations::equations
