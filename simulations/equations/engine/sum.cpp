#include "simulations/equations/engine/numbers.h"
#include "simulations/equations/engine/solve_survey.h"
#include "simulations/equations/engine/terms.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace simulations::equations {

namespace {

// The numerator's IsConstant, without making the numerator view of an X
// term (which never is constant).
bool NumeratorIsConstant(const CExp& term) {
    if (term.AsVarExp())
        return false;
    return term.GetNumerator()->IsConstant();
}

// Like terms for the survey: equal denominators, or none and like
// numerators.
bool AreLike(const CExp& a, const CExp& b) {
    const CExp* aDenominator = a.GetDenominator();
    const CExp* bDenominator = b.GetDenominator();
    if (aDenominator || bDenominator)
        return aDenominator && bDenominator && aDenominator->IsEqual(*bDenominator);
    return a.IsLikeTerm(b);
}

// AddLikeTerms(u, t) for a u that the caller drops once they combine. A
// fraction gives up its numerator and denominator rather than copying
// them, and a numerator that is a sum takes t's numerator at its end: a
// long run of like fractions collects in linear time, into the same tree.
ExpPtr AddLikeInto(CExp& u, const CExp& t) {
    auto* fraction = exp_cast<CFractExp>(&u);
    const CExp* denominator = t.GetDenominator();
    if (!fraction || !denominator || !fraction->denominator()->IsEqual(*denominator))
        return AddLikeTerms(u, t);
    ExpPtr right = t.GetNumerator()->Copy();
    if (t.IsNegative())
        right->Negate();
    ExpPtr left = fraction->ReplaceChild(fraction->numerator(), CMonoExp::Make(0));
    ExpPtr own = fraction->ReplaceChild(fraction->denominator(), CMonoExp::Make(1));
    if (u.IsNegative())
        left->Negate();
    auto* sum = exp_cast<CIntExp>(left.get());
    if (!sum || sum->IsNegative())
        return CFractExp::Make(CExp::MakeSum(std::move(left), std::move(right)), std::move(own));
    for (ExpPtr& term : CExp::TakeTerms(std::move(right)))
        sum->AppendTerm(std::move(term));
    return CFractExp::Make(std::move(left), std::move(own));
}

// A term whose parts are all numbers: a number, or X to a power with a
// number for a coefficient, either of them over a number or not. Two of
// them are like when the powers and the denominators are.
class NumericTerm {
public:
    static std::optional<NumericTerm> Of(CExp& term) {
        NumericTerm parts;
        CExp* coefficient = &term;
        if (auto* x = exp_cast<CVarExp>(&term)) {
            parts.m_key.first = x->power();
            coefficient = x->coefficient();
        }
        if (auto* number = exp_cast<CMonoExp>(coefficient)) {
            if (!NumberValue(*number))
                return std::nullopt;
            parts.m_pNumerator = number;
            parts.m_pSigned = number;
            return parts;
        }
        auto* fraction = exp_cast<CFractExp>(coefficient);
        if (!fraction)
            return std::nullopt;
        auto* numerator = exp_cast<CMonoExp>(fraction->numerator());
        const auto denominator = NumberValue(*fraction->denominator());
        if (!numerator || !NumberValue(*numerator) || !denominator)
            return std::nullopt;
        parts.m_key.second = denominator->units();
        parts.m_pNumerator = numerator;
        parts.m_pSigned = fraction;
        return parts;
    }

    // The power of X and the denominator (0 for none).
    std::pair<int, std::int64_t> key() const { return m_key; }
    // The signed number above the bar.
    Decimal Value() const {
        const Decimal value = m_pNumerator->Value();
        return m_pSigned != m_pNumerator && m_pSigned->IsNegative() ? value.Negated() : value;
    }
    // A fraction keeps the sign on itself.
    void SetValue(Decimal value) const {
        if (m_pSigned == m_pNumerator) {
            m_pNumerator->SetValue(value);
            return;
        }
        m_pNumerator->SetValue(value.Abs());
        m_pSigned->SetNegative(value.IsNegative());
    }

private:
    std::pair<int, std::int64_t> m_key{0, 0};
    CMonoExp* m_pNumerator = nullptr;
    CExp* m_pSigned = nullptr;
};

} // namespace

void CIntExp::GatherLikeTerms() {
    // The sums above and below a fraction's bar first, so that a fraction
    // of numbers written as sums (1 over 2-1) is one of numbers.
    for (CExp* term : Terms()) {
        auto* x = exp_cast<CVarExp>(term);
        auto* fraction = exp_cast<CFractExp>(x ? x->coefficient() : term);
        if (!fraction)
            continue;
        auto* numerator = exp_cast<CIntExp>(fraction->numerator());
        auto* denominator = exp_cast<CIntExp>(fraction->denominator());
        if (!numerator && !denominator)
            continue;
        for (CIntExp* part : {numerator, denominator})
            if (part)
                part->GatherLikeTerms();
        fraction->Reduce();
    }
    struct Kind {
        std::size_t first; // the term that takes the total
        Decimal total;
        bool several = false;
    };
    bool gathered = false;
    // A fraction reduced after the adding (2/4 to 1/2) can be like a term
    // that was not like it before: the walk repeats until nothing adds up.
    while (m_terms.size() > 1) {
        // The totals first, so that an overflow leaves the terms as they were.
        std::map<std::pair<int, std::int64_t>, Kind> kinds;
        std::vector<bool> dropped(m_terms.size());
        for (std::size_t i = 0; i < m_terms.size(); ++i) {
            const auto parts = NumericTerm::Of(*m_terms[i]);
            if (!parts)
                continue;
            const auto [kind, isFirst] = kinds.try_emplace(parts->key(), Kind{i, parts->Value()});
            if (isFirst)
                continue;
            kind->second.total = OrOverflow(equations::Add(kind->second.total, parts->Value()));
            kind->second.several = true;
            dropped[i] = true;
        }
        std::vector<CExp*> totals;
        for (const auto& [key, kind] : kinds) {
            if (!kind.several)
                continue;
            if (kind.total.IsZero()) {
                dropped[kind.first] = true;
                continue;
            }
            NumericTerm::Of(*m_terms[kind.first])->SetValue(kind.total);
            totals.push_back(m_terms[kind.first].get());
        }
        if (std::find(dropped.begin(), dropped.end(), true) == dropped.end())
            break;
        gathered = true;
        std::vector<ExpPtr> kept;
        for (std::size_t i = 0; i < m_terms.size(); ++i)
            if (!dropped[i])
                kept.push_back(std::move(m_terms[i]));
        m_terms = std::move(kept);
        for (CExp* term : totals)
            term->Reduce();
    }
    if (gathered)
        SettleTerms(ReleaseTerms(), true);
}

void CIntExp::AppendTerm(ExpPtr term) {
    term->SetParent(this);
    m_terms.push_back(std::move(term));
}

std::vector<ExpPtr> CIntExp::ReleaseTerms() {
    std::vector<ExpPtr> terms = std::move(m_terms);
    m_terms.clear();
    for (ExpPtr& term : terms)
        term->SetParent(nullptr);
    return terms;
}

std::size_t CIntExp::IndexOf(const CExp* term) const {
    // Passes walk a sum from left to right, and a term that gives way asks
    // for its own place: the search starts where the last one ended, so
    // that a pass over a long sum stays linear.
    const std::size_t n = m_terms.size();
    const std::size_t start = m_nLastIndex < n ? m_nLastIndex : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = start + k < n ? start + k : start + k - n;
        if (m_terms[i].get() == term) {
            m_nLastIndex = i;
            return i;
        }
    }
    return n;
}

void CIntExp::VisitTerms(const std::function<void(CExp&)>& pass) {
    const std::vector<CExp*> held = Terms();
    for (CExp* term : held) {
        const std::size_t index = IndexOf(term);
        if (index == m_terms.size())
            continue;
        const std::size_t before = m_terms.size();
        pass(*term);
        if (index < m_terms.size() && m_terms[index].get() == term)
            continue;
        // The term gave way; count what stands in its place.
        const std::size_t placed = m_terms.size() + 1 - before;
        if (placed < 2 || index + placed > m_terms.size())
            continue;
        std::vector<CExp*> spliced;
        for (std::size_t i = index; i < index + placed; ++i)
            spliced.push_back(m_terms[i].get());
        for (CExp* splicedTerm : spliced)
            if (IndexOf(splicedTerm) != m_terms.size())
                pass(*splicedTerm);
    }
}

bool CIntExp::Negate() {
    for (ExpPtr& term : m_terms)
        term->Negate();
    return false;
}

DegreeRange CIntExp::GetDegreeRange() const {
    DegreeRange range;
    for (const ExpPtr& term : m_terms) {
        const DegreeRange r = term->GetDegreeRange();
        range.lowest = std::min(range.lowest, r.lowest);
        range.highest = std::max(range.highest, r.highest);
    }
    return range;
}

void CIntExp::CollectDenominatorLcm(int* lcm) const {
    for (const ExpPtr& term : m_terms)
        term->CollectDenominatorLcm(lcm);
}

bool CIntExp::HoldsZeroAmongOthers() const {
    return m_terms.size() > 1 && std::any_of(m_terms.begin(), m_terms.end(),
                                             [](const ExpPtr& t) { return IsZeroNumber(*t); });
}

void CIntExp::SettleTerms(std::vector<ExpPtr> terms, bool changed) {
    if (!changed) {
        for (ExpPtr& term : terms)
            AppendTerm(std::move(term));
        return;
    }
    termsChanged = 1;
    std::erase_if(terms, [](const ExpPtr& t) { return IsZeroNumber(*t); });
    if (terms.size() >= 2 || !GetParent()) {
        m_terms.clear();
        for (ExpPtr& term : terms)
            AppendTerm(std::move(term));
        return;
    }
    ExpPtr self = ReplaceBy(terms.empty() ? CMonoExp::Make(0) : std::move(terms.front()));
}

void CIntExp::Expand() {
    VisitTerms([](CExp& t) { t.Expand(); });
    std::vector<ExpPtr> gathered;
    bool changed = false;
    for (ExpPtr& term : ReleaseTerms()) {
        if (term->AsIntExp() && term->GetTermCount() > 1) {
            for (ExpPtr& inner : TakeTerms(std::move(term)))
                gathered.push_back(std::move(inner));
            changed = true;
        } else if (IsZeroNumber(*term)) {
            changed = true;
        } else {
            gathered.push_back(std::move(term));
        }
    }
    SettleTerms(std::move(gathered), changed);
}

void CIntExp::CombineLikeTerms() {
    if (m_terms.size() < 2)
        return;
    const std::size_t oldCount = m_terms.size();
    std::vector<ExpPtr> pending = ReleaseTerms();
    std::vector<ExpPtr> gathered;
    std::size_t next = 0;
    try {
        for (; next < pending.size(); ++next) {
            ExpPtr& term = pending[next];
            bool combined = false;
            for (std::size_t j = 0; j < gathered.size(); ++j) {
                ExpPtr sum = AddLikeInto(*gathered[j], *term);
                if (!sum)
                    continue;
                if (IsZeroNumber(*sum))
                    gathered.erase(gathered.begin() + static_cast<std::ptrdiff_t>(j));
                else
                    gathered[j] = std::move(sum);
                term.reset();
                combined = true;
                break;
            }
            if (!combined)
                gathered.push_back(std::move(term));
        }
    } catch (...) {
        // An overflow while adding: keep every term in the tree, so that it
        // stays whole for the caller that discards it.
        for (ExpPtr& term : gathered)
            AppendTerm(std::move(term));
        for (; next < pending.size(); ++next)
            if (pending[next])
                AppendTerm(std::move(pending[next]));
        throw;
    }
    // A zero number among other terms goes, even when nothing combined: it
    // would stand in the way of the steps that follow.
    const bool holdsZero =
        gathered.size() > 1 && std::any_of(gathered.begin(), gathered.end(),
                                           [](const ExpPtr& t) { return IsZeroNumber(*t); });
    const bool changed = gathered.size() != oldCount || holdsZero;
    SettleTerms(std::move(gathered), changed);
}

void CIntExp::CollectLikeTerms() {
    VisitTerms([](CExp& t) { t.CollectLikeTerms(); });
    CombineLikeTerms();
}

void CIntExp::Calculate() {
    VisitTerms([](CExp& t) { t.Calculate(); });
    CombineLikeTerms();
}

void CIntExp::Prepare() {
    VisitTerms([](CExp& t) { t.Prepare(); });
    if (HoldsZeroAmongOthers())
        SettleTerms(ReleaseTerms(), true);
}

ExpPtr CIntExp::ReplaceChild(CExp* old, ExpPtr replacement) {
    const std::size_t index = IndexOf(old);
    if (index == m_terms.size())
        return nullptr;
    ExpPtr previous = std::move(m_terms[index]);
    if (replacement->AsIntExp() && replacement->GetTermCount() > 1) {
        // A sum in a sum: its terms are spliced in at the place.
        std::vector<ExpPtr> spliced = TakeTerms(std::move(replacement));
        m_terms.erase(m_terms.begin() + static_cast<std::ptrdiff_t>(index));
        for (ExpPtr& term : spliced)
            term->SetParent(this);
        m_terms.insert(m_terms.begin() + static_cast<std::ptrdiff_t>(index),
                       std::make_move_iterator(spliced.begin()),
                       std::make_move_iterator(spliced.end()));
    } else {
        replacement->SetParent(this);
        m_terms[index] = std::move(replacement);
    }
    return previous;
}

ExpPtr CIntExp::Copy(CExp* parent) const {
    auto copy = std::make_unique<CIntExp>();
    for (const ExpPtr& term : m_terms)
        copy->AppendTerm(term->Copy());
    return WithSign(std::move(copy), parent);
}

bool CIntExp::IsEqual(const CExp& other) const {
    const auto* sum = exp_cast<CIntExp>(&other);
    if (!sum || sum->m_terms.size() != m_terms.size())
        return false;
    for (std::size_t i = 0; i < m_terms.size(); ++i)
        if (!m_terms[i]->IsEqual(*sum->m_terms[i]))
            return false;
    return true;
}

bool CIntExp::IsConstant() const {
    return std::all_of(m_terms.begin(), m_terms.end(),
                       [](const ExpPtr& t) { return t->IsConstant(); });
}

void CIntExp::Survey() const {
    for (std::size_t i = 0; i < m_terms.size(); ++i) {
        m_terms[i]->Survey();
        if (SolveSurvey.likeVarTerms)
            continue;
        // The first like partner says all that the term's pairs can say, and
        // a constant term says nothing new once like constants were found:
        // a long sum of numbers is surveyed in one walk.
        const bool constant = NumeratorIsConstant(*m_terms[i]);
        if (constant && SolveSurvey.likeConstTerms)
            continue;
        for (std::size_t j = i + 1; j < m_terms.size(); ++j) {
            if (!AreLike(*m_terms[i], *m_terms[j]))
                continue;
            if (constant)
                SolveSurvey.likeConstTerms = 1;
            else
                SolveSurvey.likeVarTerms = 1;
            break;
        }
    }
    // A zero number among other terms is work for the calculation, which
    // takes it away.
    if (HoldsZeroAmongOthers())
        SolveSurvey.likeConstTerms = 1;
}

std::vector<CExp*> CIntExp::Terms() {
    std::vector<CExp*> terms;
    terms.reserve(m_terms.size());
    for (const ExpPtr& term : m_terms)
        terms.push_back(term.get());
    return terms;
}

ExpPtr CIntExp::RemoveTerm(CExp* term) {
    const std::size_t index = IndexOf(term);
    if (index == m_terms.size())
        return nullptr;
    ExpPtr removed = std::move(m_terms[index]);
    m_terms.erase(m_terms.begin() + static_cast<std::ptrdiff_t>(index));
    removed->SetParent(nullptr);
    termsChanged = 1;
    if (m_terms.empty()) {
        AppendTerm(CMonoExp::Make(0));
    } else if (m_terms.size() == 1 && GetParent()) {
        ExpPtr last = std::move(m_terms.front());
        m_terms.clear();
        ExpPtr self = ReplaceBy(std::move(last));
    }
    return removed;
}

} // namespace simulations::equations
