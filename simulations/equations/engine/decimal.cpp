/*
 * Does exact arithmetic on numbers stored as whole ten-thousandths. Operations compute in a wide
 * integer and hand the result to FromUnits, which holds the range test, so a value that does not
 * fit comes back as nullopt instead of wrapped or rounded. Gcd and Lcm work on plain integers and
 * guard their own limits.
 */
#include "simulations/equations/engine/decimal.h"

#include <climits>

namespace simulations::equations {

// Both bounds are excluded. Whatever passes is below 10^14 in size, so the narrowing to 64 bits
// loses nothing.
std::optional<Decimal> Decimal::FromUnits(__int128 units) {
    if (units >= kLimit || units <= -kLimit)
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(units));
}

std::optional<Decimal> Decimal::FromInteger(std::int64_t value) {
    return FromUnits(static_cast<__int128>(value) * kScale);
}

// "-2.5" gives 2, scaled to 20000, plus 5 * 1000, then negated to -25000. The sign is applied
// last, so the digit loops handle magnitudes only.
std::optional<Decimal> Decimal::FromText(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    __int128 units = 0;
    std::size_t pos = 0;
    int wholeDigits = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Leading zeros do not count toward the size; the range test below
        // catches a value that is too large.
        if (++wholeDigits > 40)
            return std::nullopt;
        units = units * 10 + (text[pos] - '0');
        // This only keeps the running value small, as it is not scaled yet. The exact range test
        // is FromUnits at the end.
        if (units >= kLimit)
            return std::nullopt;
    }
    if (wholeDigits == 0)
        return std::nullopt;
    units *= kScale;
    if (pos < text.size()) {
        if (text[pos] != '.' || pos + 1 == text.size())
            return std::nullopt;
        std::int64_t place = kScale;
        for (++pos; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (c < '0' || c > '9')
                return std::nullopt;
            // The place runs through 1000, 100, 10 and 1. A fifth decimal brings it to 0 and is
            // refused, even when that digit is 0.
            place /= 10;
            if (place == 0)
                return std::nullopt;
            units += (c - '0') * place;
        }
    }
    return FromUnits(negative ? -units : units);
}

int Decimal::DecimalsCount() const {
    std::int64_t fraction = m_units % kScale;
    if (fraction == 0)
        return 0;
    // For 2.50 the fraction is 5000, and three divisions by ten bring the count from 4 to 1.
    // Nonzero is needed here, or the loop would not end.
    int count = kPlaces;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --count;
    }
    return count;
}

std::optional<int> Decimal::ToInt() const {
    if (HasFraction())
        return std::nullopt;
    const std::int64_t whole = m_units / kScale;
    if (whole < INT_MIN || whole > INT_MAX)
        return std::nullopt;
    return static_cast<int>(whole);
}

std::string Decimal::Text() const {
    // Written by hand rather than formatted: an expansion writes every
    // number it makes.
    const std::int64_t magnitude = m_units < 0 ? -m_units : m_units;
    std::string text = std::to_string(magnitude / kScale);
    std::int64_t fraction = magnitude % kScale;
    if (fraction == 0)
        return text;
    // All four places are filled so that zeros after the point survive: 0.0625 has fraction 625
    // and digits 0625.
    char digits[kPlaces];
    for (int i = kPlaces - 1; i >= 0; --i, fraction /= 10)
        digits[i] = static_cast<char>('0' + fraction % 10);
    int length = kPlaces;
    while (digits[length - 1] == '0')
        --length;
    text += '.';
    text.append(digits, static_cast<std::size_t>(length));
    return text;
}

std::optional<Decimal> Add(Decimal a, Decimal b) {
    return Decimal::FromUnits(static_cast<__int128>(a.units()) + b.units());
}

std::optional<Decimal> Multiply(Decimal a, Decimal b) {
    // The product carries the scale twice, so one factor of it is divided out: 2800 * 1000000 /
    // 10000 is 280000, or 28. A remainder means a fifth decimal.
    const __int128 product = static_cast<__int128>(a.units()) * b.units();
    if (product % Decimal::kScale != 0)
        return std::nullopt;
    return Decimal::FromUnits(product / Decimal::kScale);
}

std::optional<Decimal> DivideExactly(Decimal a, std::int64_t divisor) {
    // Working in units allows quotients with decimals: 1 over 4 is 10000 / 4 = 2500, or 0.25,
    // while 1 over 3 leaves a remainder.
    if (divisor == 0 || a.units() % divisor != 0)
        return std::nullopt;
    return Decimal::FromUnits(static_cast<__int128>(a.units()) / divisor);
}

std::optional<Decimal> TenToThe(int n) {
    std::int64_t value = 1;
    for (int i = 0; i < n; ++i) {
        value *= 10;
        // Stops the loop long before 64 bits overflow. The real limit is in FromInteger, which
        // refuses 10^10, so n = 9 is the largest that succeeds.
        if (value > Decimal::kLimit)
            return std::nullopt;
    }
    return Decimal::FromInteger(value);
}

std::optional<Decimal> Power(Decimal x, int n) {
    std::optional<Decimal> result = Decimal::FromInteger(1);
    for (int i = 0; i < n && result; ++i)
        result = Multiply(*result, x);
    return result;
}

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
    // Magnitudes as unsigned, so that the smallest int64 has one.
    auto magnitude = [](std::int64_t v) {
        return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    };
    std::uint64_t x = magnitude(a);
    std::uint64_t y = magnitude(b);
    while (y != 0) {
        const std::uint64_t r = x % y;
        x = y;
        y = r;
    }
    // The result can be 2^63 only when the inputs are the smallest int64 and either itself or 0.
    // It is then capped to fit the return type.
    return x > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(x);
}

std::optional<int> Lcm(int a, int b) {
    if (a == 0 || b == 0)
        return 0;
    // Widened before the negation, because the magnitude of INT_MIN does not fit an int.
    const std::int64_t x = a < 0 ? -static_cast<std::int64_t>(a) : a;
    const std::int64_t y = b < 0 ? -static_cast<std::int64_t>(b) : b;
    // For 4 and 6 this is 4 / 2 * 6 = 12. Each magnitude is at most 2^31, so the 64-bit product
    // cannot overflow.
    const std::int64_t result = x / Gcd(x, y) * y;
    if (result > INT_MAX)
        return std::nullopt;
    return static_cast<int>(result);
}

} // namespace simulations::equations
