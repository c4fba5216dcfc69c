/*
 * Turns the text of an equation or value into a term tree by operator-precedence parsing.
 * CTokenReader cuts the text into tokens, and Parse keeps them on a stack and asks CPriorityTable
 * whether to shift the next one or reduce what lies on top. For a reduction, the kinds of the
 * symbols form a pattern such as E+E, and CReductionTable gives the prototype that builds the new
 * node. Each node takes the terms out of its children, so the last one holds the whole tree.
 * Errors leave through Abort, after which ParseByPriority empties the stacks.
 */
#include "simulations/equations/engine/equation_parser.h"

#include "simulations/equations/engine/equation_messages.h"
#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/terms.h"

#include "platform/text.h"

namespace simulations::equations {

namespace {

// Marks both the bottom of the stack and the end of the input.
const std::string kEndKind = "$";

constexpr std::string_view kBlanks = " ";
constexpr std::string_view kVariableLetters = "xX";
constexpr std::string_view kOperators = "=+-*/^pn()[]";
// The kinds after which "+" and "-" are signs, not operations.
constexpr std::string_view kSignContext = "=+-*/^([";

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool In(std::string_view set, int c) {
    return c > 0 && set.find(static_cast<char>(c)) != std::string_view::npos;
}

SymbolPtr EndToken() {
    return std::make_unique<CToken>(kEndKind);
}

// An equation stands only at the top of an entry, or inside the square
// brackets that leave no trace; as an operand of anything else the text
// holds an equals sign inside brackets or a fraction.
ExpPtr Operand(SymbolPtr& symbol) {
    // The symbol stays behind without its term, so a term can be taken only once.
    ExpPtr term = std::move(symbol->m_pExp);
    if (term->AsEquExp())
        Abort(EquationStatus::BadEquation);
    return term;
}

} // namespace

// Symbols.

SymbolPtr CSymbol::CreateNode(SymbolPtr, SymbolPtr, SymbolPtr) const {
    return nullptr;
}

CSymDigit::CSymDigit(const std::string& text) : CToken(text) {
    // The number is passed on as text, while the kind is D whatever its value, so the reduction
    // patterns need not know the digits.
    m_pExp = std::make_unique<CMonoExp>(text);
}

const std::string& CSymDigit::GetKind() const {
    static const std::string kind = "D";
    return kind;
}

CSymVar::CSymVar() : CToken("X") {
    m_pExp = std::make_unique<CVarExp>();
}

const std::string& CSymVar::GetKind() const {
    static const std::string kind = "V";
    return kind;
}

const std::string& CSymExp::GetKind() const {
    static const std::string kind = "E";
    return kind;
}

template <class Node>
SymbolPtr CSymExp::Create(SymbolPtr first, SymbolPtr second, SymbolPtr third) {
    // The children are attached before BuildTerm runs, because it takes their terms out of them.
    auto node = std::make_unique<Node>();
    node->m_pFirst = std::move(first);
    node->m_pSecond = std::move(second);
    node->m_pThird = std::move(third);
    CSymExp& built = *node;
    built.m_pExp = built.BuildTerm();
    return node;
}

SymbolPtr CSymExp::CreateNode(SymbolPtr first, SymbolPtr second, SymbolPtr third) const {
    return Create<CSymExp>(std::move(first), std::move(second), std::move(third));
}

// Serves the one-symbol patterns V and D: the term moves up unchanged.
ExpPtr CSymExp::BuildTerm() {
    return std::move(m_pFirst->m_pExp);
}

ExpPtr CSymExpEqu::BuildTerm() {
    return CExp::MakeEquation(Operand(m_pFirst), Operand(m_pThird));
}
ExpPtr CSymExpAdd::BuildTerm() {
    return CExp::MakeSum(Operand(m_pFirst), Operand(m_pThird));
}
ExpPtr CSymExpSub::BuildTerm() {
    return CExp::MakeDifference(Operand(m_pFirst), Operand(m_pThird));
}
ExpPtr CSymExpMul::BuildTerm() {
    return CExp::MultiplyBy(Operand(m_pFirst), Operand(m_pThird));
}
ExpPtr CSymExpDiv::BuildTerm() {
    return CExp::MakeFraction(Operand(m_pFirst), Operand(m_pThird));
}
ExpPtr CSymExpPow::BuildTerm() {
    return CExp::MakePower(Operand(m_pFirst), Operand(m_pThird));
}
// The first child is the sign itself, so the operand is the second. A plus sign leaves no trace:
// +3 gives the term 3.
ExpPtr CSymExpPos::BuildTerm() {
    return Operand(m_pSecond);
}
ExpPtr CSymExpNeg::BuildTerm() {
    return CExp::Negated(Operand(m_pSecond));
}
ExpPtr CSymExpWrap::BuildTerm() {
    return CExp::MakeWrap(Operand(m_pSecond));
}
// Operand is left out on purpose of the rule above it: [X=1] yields the equation itself, while
// ([X=1]) is refused by the round brackets.
ExpPtr CSymExpWrapEx::BuildTerm() {
    return std::move(m_pSecond->m_pExp);
}

// Tables.

int CPriorityTable::IndexOf(std::string_view kind) {
    // The position found here serves as both row and column, so this string and the rows in the
    // constructor must keep the same order.
    static constexpr std::string_view kOrder = ")]DV^pn*/+-=([$";
    if (kind.size() != 1)
        return -1;
    const std::size_t index = kOrder.find(kind.front());
    return index == std::string_view::npos ? -1 : static_cast<int>(index);
}

// In a cell, 1 makes Parse reduce, 2 makes it shift, and 0 joins two brackets into one handle. Row
// * has 1 under +, so 2*3+1 multiplies first; row + has 2 under *, so in 1+2*3 the addition waits.
// Row - has 1 under -, so 7-2-1 is (7-2)-1. The missing entries under = refuse a second equals
// sign and one directly inside round brackets.
CPriorityTable::CPriorityTable() {
    // Rows: the stack terminal; columns: the incoming one, both in the
    // order ) ] D V ^ p n * / + - = ( [ $. "-" has no entry.
    static constexpr std::string_view kRows[kKinds] = {
        "111111111111111", // )
        "111111111111111", // ]
        "111111111111111", // D
        "111111111111111", // V
        "112211111111221", // ^
        "112221111111221", // p
        "112221111111221", // n
        "112222211111221", // *
        "112222211111221", // /
        "112222222111221", // +
        "112222222111221", // -
        "11222222222-221", // =
        "00222222222-221", // (
        "002222222222221", // [
        "222222222222222", // $
    };
    for (int row = 0; row < kKinds; ++row)
        for (int column = 0; column < kKinds; ++column) {
            const char cell = kRows[row][column];
            m_table[row][column] = cell == '-' ? -1 : static_cast<std::int8_t>(cell - '0');
        }
}

PRIORITY CPriorityTable::GetPriority(std::string_view stackKind,
                                     std::string_view incomingKind) const {
    const int row = IndexOf(stackKind);
    const int column = IndexOf(incomingKind);
    // A kind outside the order and a pair without an entry end in the same refusal.
    if (row < 0 || column < 0 || m_table[row][column] < 0)
        Abort(EquationStatus::BadEquation);
    return static_cast<PRIORITY>(m_table[row][column]);
}

CReductionTable::CReductionTable() {
    // The map keeps bare pointers and m_prototypes owns the objects. Moving the unique_ptr into
    // the vector does not change the object's address, so the pointers stay valid.
    const auto add = [this](std::unique_ptr<CSymbol> prototype,
                            std::initializer_list<const char*> patterns) {
        for (const char* pattern : patterns)
            m_patterns.emplace(pattern, prototype.get());
        m_prototypes.push_back(std::move(prototype));
    };
    add(std::make_unique<CSymExp>(), {"V", "D"});
    add(std::make_unique<CSymExpAdd>(),
        {"E+E", "D+E", "E+D", "V+E", "E+V", "V+D", "D+V", "V+V", "D+D"});
    add(std::make_unique<CSymExpSub>(),
        {"E-E", "D-E", "E-D", "V-E", "E-V", "V-D", "D-V", "V-V", "D-D"});
    add(std::make_unique<CSymExpMul>(), {"E*E", "D*E", "V*E", "E*V", "D*V", "D*D"});
    add(std::make_unique<CSymExpDiv>(), {"E/E", "D/E", "E/D", "V/E", "V/D", "D/D"});
    add(std::make_unique<CSymExpPow>(), {"E^E", "E^D", "D^D"});
    add(std::make_unique<CSymExpEqu>(),
        {"E=E", "D=E", "E=D", "V=E", "E=V", "V=D", "D=V", "V=V", "D=D"});
    add(std::make_unique<CSymExpPos>(), {"pE", "pV", "pD"});
    add(std::make_unique<CSymExpNeg>(), {"nE", "nV", "nD"});
    add(std::make_unique<CSymExpWrap>(), {"(E)", "(V)", "(D)"});
    add(std::make_unique<CSymExpWrapEx>(), {"[E]", "[V]", "[D]"});
}

// A pattern without a rule is a syntax error. Mismatched brackets are caught here: the priority
// table lets ( meet ], but (E] is not listed.
const CSymbol& CReductionTable::GetPrototype(const std::string& pattern) const {
    const auto it = m_patterns.find(pattern);
    if (it == m_patterns.end())
        Abort(EquationStatus::BadEquation);
    return *it->second;
}

// The token reader.

int CTokenReader::NextChar() {
    if (m_nPos >= m_text.size()) {
        m_nPos = m_text.size() + 1; // so that StepBack returns to the end
        return kEnd;
    }
    // Read as unsigned, so that bytes above 127 in double-byte characters do not become negative.
    return static_cast<unsigned char>(m_text[m_nPos++]);
}

void CTokenReader::StepBack() {
    if (m_nPos > 0)
        --m_nPos;
}

// Tells where a multiplication sign was left out: 2X, 2(, X( and )( get one. X2 does not; it ends
// as the pattern ED, which has no rule.
bool NeedsImplicitMultiply(std::string_view previous, std::string_view next) {
    const bool opens = next == "(" || next == "[";
    if (previous == "D")
        return next == "V" || opens;
    if (previous == "V")
        return opens;
    if (previous == ")" || previous == "]")
        return next == "D" || next == "V" || opens;
    return false;
}

SymbolPtr CTokenReader::ReadNumber(char first) {
    std::string digits(1, first);
    int c = NextChar();
    for (; IsDigit(c); c = NextChar())
        digits += static_cast<char>(c);
    // 0 and 0.5 pass, since digits then holds a single character; 05 is refused.
    if (digits.size() > 1 && digits.front() == '0')
        Abort(EquationStatus::BadNumber, digits);
    if (digits.size() >= 5)
        Abort(EquationStatus::TooManyDigits, digits);
    std::string number = digits;
    if (c == '.') {
        number += '.';
        c = NextChar();
        if (!IsDigit(c))
            Abort(EquationStatus::NoDigitAfterPoint, number);
        // All decimals are read before they are counted, so the message for 1.255 names the whole
        // number.
        std::size_t decimals = 0;
        for (; IsDigit(c); c = NextChar(), ++decimals)
            number += static_cast<char>(c);
        if (decimals > 2)
            Abort(EquationStatus::TooManyDecimals, number);
    }
    // The character after the number belongs to the next token. At the end there is nothing to
    // give back, and the position past the end makes ReadToken answer with the end token.
    if (c != kEnd)
        StepBack();
    return std::make_unique<CSymDigit>(number);
}

SymbolPtr CTokenReader::ReadVariable(char first) {
    std::string run(1, first);
    int c = NextChar();
    for (; In(kVariableLetters, c); c = NextChar())
        run += static_cast<char>(c);
    if (c != kEnd)
        StepBack();
    // The whole run is collected first, so the refusal of xx names both letters.
    if (run.size() != 1)
        Abort(EquationStatus::NotX, run);
    return std::make_unique<CSymVar>();
}

SymbolPtr CTokenReader::ReadToken() {
    if (m_nPos > m_text.size())
        return EndToken();
    // Set before the blanks are skipped, so a rewind goes back over them as well.
    m_nMark = m_nPos;
    int c = NextChar();
    while (In(kBlanks, c))
        c = NextChar();
    if (c == kEnd)
        return EndToken();

    SymbolPtr symbol;
    if (IsDigit(c)) {
        symbol = ReadNumber(static_cast<char>(c));
    } else if (In(kVariableLetters, c)) {
        symbol = ReadVariable(static_cast<char>(c));
    } else if (In(kOperators, c)) {
        char op = static_cast<char>(c);
        // In 3--2 the first minus follows a number and is an operation; the second follows an
        // operation and becomes the sign n.
        if ((op == '+' || op == '-') &&
            kSignContext.find(m_strPreviousKind) != std::string_view::npos)
            op = op == '+' ? 'p' : 'n';
        symbol = std::make_unique<CSymOpe>(std::string(1, op));
    } else {
        // The offending character whole, a double-byte one included.
        const std::size_t start = m_nPos - 1;
        const std::size_t length = platform::charLength(m_text, start);
        Abort(EquationStatus::BadCharacter, std::string(m_text.substr(start, length)));
    }

    // For 2X, the X is read, dropped and answered with *. Noting * as the previous kind keeps the
    // next call from inserting another one.
    if (NeedsImplicitMultiply(m_strPreviousKind, symbol->GetKind())) {
        // The same characters are read again by the next call.
        m_nPos = m_nMark;
        m_strPreviousKind.assign(1, '*');
        return std::make_unique<CSymOpe>("*");
    }
    m_strPreviousKind = symbol->GetKind();
    return symbol;
}

// The parser.

SymbolPtr CEquationParser::ParseByPriority(std::string_view text) {
    try {
        SymbolPtr result = Parse(text);
        // The result is already off the stack, so this drops only what is left, such as the end
        // token at the bottom.
        m_stack.clear();
        m_handles.clear();
        return result;
    } catch (...) {
        // Everything the parse made goes with its terms.
        m_stack.clear();
        m_handles.clear();
        throw;
    }
}

ExpPtr CEquationParser::ParseTerm(std::string_view text) {
    return std::move(ParseByPriority(text)->m_pExp);
}

// For 2X+1 the tokens are D * V + D. The 2 and the X each become E as soon as the next token
// arrives; + then meets the weaker-placed * on the stack and E*E is reduced before + is shifted.
// The end token reduces the 1 and then E+E, which leaves the one node that is returned.
SymbolPtr CEquationParser::Parse(std::string_view text) {
    m_stack.clear();
    m_handles.clear();
    if (text.size() > kMaxText)
        Abort(EquationStatus::BadEquation);
    const auto pop = [](std::vector<SymbolPtr>& from) {
        SymbolPtr top = std::move(from.back());
        from.pop_back();
        return top;
    };
    CTokenReader reader(text);
    m_stack.push_back(EndToken());
    SymbolPtr incoming = reader.ReadToken();
    if (incoming->GetKind() == kEndKind)
        Abort(EquationStatus::NoInput);

    // Each round shifts a token or reduces a handle to one node; the bound
    // only guards against a table that would never end.
    const std::size_t rounds = 8 * text.size() + 64;
    for (std::size_t round = 0; round < rounds; ++round) {
        // Priorities are compared between terminals, so an operand above the topmost terminal is
        // set aside first.
        while (!m_stack.back()->IsTerminal())
            m_handles.push_back(pop(m_stack));
        const std::string a = m_stack.back()->GetKind();
        const std::string& b = incoming->GetKind();
        // The end meeting the bottom without a complete expression.
        if (a == kEndKind && b == kEndKind)
            Abort(EquationStatus::BadEquation);
        if (m_priorities.GetPriority(a, b) != PRIORITY_HIGHER) {
            // The operand set aside goes back before the shift, or it would be missing from the
            // later handle.
            while (!m_handles.empty())
                m_stack.push_back(pop(m_handles));
            m_stack.push_back(std::move(incoming));
            incoming = reader.ReadToken();
            continue;
        }

        // The handle: down to the terminal that binds less than the one above.
        std::string o = a;
        // The handle grows to the left until a terminal compares as lower than its right
        // neighbour. Brackets compare as equal, so ( and ) are taken together, and an operand left
        // of the last terminal taken is included.
        while (true) {
            m_handles.push_back(pop(m_stack));
            while (!m_stack.back()->IsTerminal())
                m_handles.push_back(pop(m_stack));
            const std::string& s = m_stack.back()->GetKind();
            if (m_priorities.GetPriority(s, o) == PRIORITY_LOWER)
                break;
            o = s;
        }
        // m_handles was filled from right to left. Reading it backwards restores the order of the
        // text, and popping gives the leftmost symbol to children[0].
        std::string pattern;
        for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it)
            pattern += (*it)->GetKind();
        const CSymbol& prototype = m_reductions.GetPrototype(pattern);
        SymbolPtr children[3];
        for (SymbolPtr& child : children)
            if (!m_handles.empty())
                child = pop(m_handles);
        m_handles.clear();
        m_stack.push_back(prototype.CreateNode(std::move(children[0]), std::move(children[1]),
                                               std::move(children[2])));

        // Two entries mean the bottom marker and one E, so the whole text has become a single
        // expression.
        if (incoming->GetKind() == kEndKind && m_stack.size() == 2 &&
            m_stack.back()->GetKind() == "E")
            return pop(m_stack);
    }
    Abort(EquationStatus::BadEquation);
}

} // namespace simulations::equations
