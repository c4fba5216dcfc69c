#pragma once
// Exact decimal values of the equations' numbers.
//
// A number holds at most four decimals and stays below 10^10 in size; a
// result outside that range is an overflow. The values are kept as integers
// of ten-thousandths, so a decimal that the pupil typed is taken exactly as
// its digits (0.28 times 100 is 28, never 28.000000000000004), and products
// are formed in 128 bits before the range is tested, so nothing wraps.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simulations::equations {

class Decimal {
public:
    static constexpr int kPlaces = 4;
    static constexpr std::int64_t kScale = 10000;
    // 10^10 in ten-thousandths: the first value out of range.
    static constexpr std::int64_t kLimit = 100000000000000;

    constexpr Decimal() = default;

    // nullopt when out of range.
    static std::optional<Decimal> FromUnits(__int128 units);
    static std::optional<Decimal> FromInteger(std::int64_t value);
    // An optional "-", digits, optionally a point and at least one digit;
    // nullopt for anything else, more than four decimals, or out of range.
    static std::optional<Decimal> FromText(std::string_view text);

    std::int64_t units() const { return m_units; }
    bool IsZero() const { return m_units == 0; }
    bool IsOne() const { return m_units == kScale; }
    bool IsMinusOne() const { return m_units == -kScale; }
    bool IsNegative() const { return m_units < 0; }
    Decimal Abs() const { return Decimal(m_units < 0 ? -m_units : m_units); }
    Decimal Negated() const { return Decimal(-m_units); }

    // A nonzero digit after the point.
    bool HasFraction() const { return m_units % kScale != 0; }
    // Decimals without the trailing zeros: 2.50 has 1.
    int DecimalsCount() const;
    // The value when it has no fraction and lies in the 32-bit int range.
    std::optional<int> ToInt() const;
    // The whole part, truncated toward zero.
    std::int64_t Truncated() const { return m_units / kScale; }

    // The absolute value as the numbers write it: at most four decimals,
    // trailing zeros and then a trailing point cut (2.5, 10, 0.0625).
    std::string Text() const;

    friend bool operator==(Decimal, Decimal) = default;
    friend auto operator<=>(Decimal, Decimal) = default;

private:
    constexpr explicit Decimal(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

inline constexpr Decimal kZero{};

// nullopt on overflow (a fifth decimal, or 10^10 and beyond).
std::optional<Decimal> Add(Decimal a, Decimal b);
std::optional<Decimal> Multiply(Decimal a, Decimal b);
// a over a whole divisor when the quotient has at most four decimals.
std::optional<Decimal> DivideExactly(Decimal a, std::int64_t divisor);

// 10 to the power n (1 for n <= 0); nullopt from 10^10 on.
std::optional<Decimal> TenToThe(int n);
// x to the power n, starting from 1 and testing each partial product.
std::optional<Decimal> Power(Decimal x, int n);

// Euclid on the magnitudes; Gcd(a, 0) is |a|.
std::int64_t Gcd(std::int64_t a, std::int64_t b);
// |a| times |b| over their Gcd, divided before it is multiplied; nullopt
// when the result leaves the 32-bit int range, 0 when either is 0.
std::optional<int> Lcm(int a, int b);

} // namespace simulations::equations
