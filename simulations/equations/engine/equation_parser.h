#pragma once
// The equation parser: an operator-precedence parser that turns an
// expression text (what the equation editor hands over, or a slot file
// holds) into one term of the term tree.
//
// The token reader cuts the text into symbols and inserts the
// multiplications the pupil does not type; a priority table keyed by a pair
// of terminal kinds decides between shifting and reducing; a reduction table
// keyed by the kinds of the symbols being reduced picks the node, which
// builds its term from its children's terms as it is created. Every input
// error shows its message and throws UserAbort, with everything the parse
// made released.

#include "simulations/equations/engine/exp.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace simulations::equations {

// A piece of input or a reduced sub-expression. A symbol holds its term
// until a node above it, or the caller, takes it.
class CSymbol {
public:
    virtual ~CSymbol() = default;
    virtual bool IsTerminal() const = 0;
    virtual const std::string& GetKind() const = 0;
    // A new node of this symbol's class over the three children (null where
    // the reduced pattern is shorter); null for every token.
    virtual std::unique_ptr<CSymbol> CreateNode(std::unique_ptr<CSymbol> first,
                                                std::unique_ptr<CSymbol> second,
                                                std::unique_ptr<CSymbol> third) const;

    ExpPtr m_pExp;
};

using SymbolPtr = std::unique_ptr<CSymbol>;

class CToken : public CSymbol {
public:
    explicit CToken(std::string token) : m_strToken(std::move(token)) {}
    bool IsTerminal() const override { return true; }
    const std::string& GetKind() const override { return m_strToken; }

    std::string m_strToken;
};

// An operator character; "p" and "n" are the signs.
class CSymOpe : public CToken {
public:
    using CToken::CToken;
};

// A number, kind "D", carrying a new number term of its text.
class CSymDigit : public CToken {
public:
    explicit CSymDigit(const std::string& text);
    const std::string& GetKind() const override;
};

// X, kind "V", carrying a new X term.
class CSymVar : public CToken {
public:
    CSymVar();
    const std::string& GetKind() const override;
};

// A reduced sub-expression, kind "E". This class itself reduces "V" and
// "D": its term is its first child's.
class CSymExp : public CSymbol {
public:
    bool IsTerminal() const override { return false; }
    const std::string& GetKind() const override;
    SymbolPtr CreateNode(SymbolPtr first, SymbolPtr second, SymbolPtr third) const override;

    SymbolPtr m_pFirst;
    SymbolPtr m_pSecond;
    SymbolPtr m_pThird;

protected:
    // The node's term from its children's terms, which it takes.
    virtual ExpPtr BuildTerm();
    template <class Node>
    static SymbolPtr Create(SymbolPtr first, SymbolPtr second, SymbolPtr third);
};

// The node classes of the reduction table: each makes nodes of its own class.
template <class Node> class CSymExpNode : public CSymExp {
public:
    SymbolPtr CreateNode(SymbolPtr first, SymbolPtr second, SymbolPtr third) const override {
        return Create<Node>(std::move(first), std::move(second), std::move(third));
    }
};

class CSymExpEqu : public CSymExpNode<CSymExpEqu> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpAdd : public CSymExpNode<CSymExpAdd> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpSub : public CSymExpNode<CSymExpSub> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpMul : public CSymExpNode<CSymExpMul> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpDiv : public CSymExpNode<CSymExpDiv> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpPow : public CSymExpNode<CSymExpPow> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpPos : public CSymExpNode<CSymExpPos> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpNeg : public CSymExpNode<CSymExpNeg> {
protected:
    ExpPtr BuildTerm() override;
};
class CSymExpWrap : public CSymExpNode<CSymExpWrap> {
protected:
    ExpPtr BuildTerm() override;
};
// Square brackets come only from the editor's fraction and power templates
// and leave no trace in the term.
class CSymExpWrapEx : public CSymExpNode<CSymExpWrapEx> {
protected:
    ExpPtr BuildTerm() override;
};

enum PRIORITY : std::int8_t {
    PRIORITY_EQUAL = 0,  // the pair of brackets matches: shift
    PRIORITY_HIGHER = 1, // the stack terminal binds first: reduce
    PRIORITY_LOWER = 2,  // shift
};

// The relation of a stack terminal to the incoming one; 223 pairs.
class CPriorityTable {
public:
    CPriorityTable();
    // A pair without an entry is an input error.
    PRIORITY GetPriority(std::string_view stackKind, std::string_view incomingKind) const;

private:
    static constexpr int kKinds = 15;
    static int IndexOf(std::string_view kind);
    std::array<std::array<std::int8_t, kKinds>, kKinds> m_table{};
};

// Prototypes of the eleven node classes by the pattern they reduce, such as
// "E+V" or "(E)".
class CReductionTable {
public:
    CReductionTable();
    // A missing pattern is an input error.
    const CSymbol& GetPrototype(const std::string& pattern) const;

private:
    std::vector<std::unique_ptr<CSymbol>> m_prototypes;
    std::map<std::string, const CSymbol*, std::less<>> m_patterns;
};

class CTokenReader {
public:
    explicit CTokenReader(std::string_view text) : m_text(text) {}
    // A new number, X or operator symbol, or an end token at the end.
    SymbolPtr ReadToken();

private:
    static constexpr int kEnd = -1;
    int NextChar();
    void StepBack();
    SymbolPtr ReadNumber(char first);
    SymbolPtr ReadVariable(char first);

    std::string_view m_text;
    std::size_t m_nPos = 0;
    std::size_t m_nMark = 0;
    std::string m_strPreviousKind; // the start token's kind is empty
};

// Whether the pupil's omitted multiplication stands between two symbols:
// 2X, 3(X+1), (X+1)2 and X(X-1), but not X2.
bool NeedsImplicitMultiply(std::string_view previousKind, std::string_view nextKind);

class CEquationParser {
public:
    // Texts longer than the editor and the slot files hold are refused
    // before they are read.
    static constexpr std::size_t kMaxText = 1024;

    // Parses one expression text; the symbol's term is the caller's.
    SymbolPtr ParseByPriority(std::string_view text);
    // The term of ParseByPriority.
    ExpPtr ParseTerm(std::string_view text);

private:
    SymbolPtr Parse(std::string_view text);

    CReductionTable m_reductions;
    CPriorityTable m_priorities;
    std::vector<SymbolPtr> m_stack;   // top at the back
    std::vector<SymbolPtr> m_handles; // top at the back
};

} // namespace simulations::equations
