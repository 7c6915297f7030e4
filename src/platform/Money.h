// Money and the arithmetic of money and quantities, in one place.
//
// Money is fixed point with four decimals, held as a 64-bit count of
// ten-thousandths (the currency type of the stored tables). Quantities are
// doubles. Everything that computes with both -- Money's own operations and
// the helpers below it (shares, quantities on the money grid, the layer
// test, quantity comparison) -- is defined in Money.cpp, so a posting's
// arithmetic is read in one file.
//
// Rounding: every computation that can leave the grid of 0.0001 rounds to
// the nearest ten-thousandth, ties to even, exactly once. The helpers that
// take a quantity (a double) compute the whole expression exactly from the
// double's binary value before they round, so "amount - cost * quantity"
// rounds the difference, not the product. Whole quantities and those with a
// few binary fraction digits (0.5, 2.25) take 64-bit routes that give
// exactly what the general 128-bit routes give (exact:: below, for tests).
// Decimal text with more than four decimals, and display with fewer, also
// round half to even.
// There is no implicit conversion from or to double; toDouble() exists for
// display and statistics only.
// Errors: parse() throws MoneyError on anything that is not a plain decimal
// number; arithmetic throws MoneyError on overflow, a zero divisor or a
// value that is not a number.
#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace arvo {

class MoneyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Money {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    // Whole currency units (dollars), exact.
    static Money fromWhole(std::int64_t whole);
    // The binary value of d (in currency) rounded to the grid, ties to even.
    static Money fromDouble(double d);
    // Strict decimal text: optional sign, digits, optional "." and digits.
    // More than four decimals round half to even. Blanks around are allowed.
    static Money parse(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / Scale; }

    // round(units * q)
    Money mulQty(double q) const;
    // round(units / q); q must not be zero
    Money divQty(double q) const;
    // round(a + c * q), computed exactly and rounded once
    static Money linear(Money a, Money c, double q);

    // "-1234.5600": every digit, "." and no grouping; the form of files.
    std::string toString() const;
    // Rounded half-even to `decimals` (0..4) for display, e.g. "1234.57".
    std::string toString(int decimals) const;
    // "$1,234.57" / "-$1,234.57": currency format with two decimals.
    std::string toCurrency() const;

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t u) : units_(u) {}
    std::int64_t units_ = 0;
};

// Rounds a double to the nearest integer, ties to even (the default
// floating-point rounding mode, made explicit).
std::int64_t roundHalfEven(double x);

// round(a × x / y); y must not be zero. For the proportional shares of the
// posting rules, e.g. round(L × A / q).
Money mulDiv(Money a, double x, double y);

// A quantity on the money grid: round(q × 10000), exactly, ties to even.
std::int64_t quantityUnits(double q);

// Whether the integer n exceeds q × 10000 computed exactly (not rounded):
// the layer test of a removal, "the layer's quantity rounded to four
// decimals exceeds the quantity wanted".
bool exceedsScaled(std::int64_t n, double q);

// Whether two quantities differ by no more than the error that double
// arithmetic leaves behind (0.1 + 0.2 against 0.3; a layer reduced many
// times against the quantity that empties it): at most 1e-9, or 2^-48 of
// the larger magnitude beyond 2^18 units. Far below the ten-thousandth that
// quantities are entered and shown in, far above the error of any chain of
// postings.
bool sameQuantity(double a, double b);

// The general routes of Money::fromDouble, Money::linear and Money::divQty,
// exact for every finite value; the Money operations take the shorter
// 64-bit routes where those give the same result. Exposed so that tests can
// compare the two.
namespace exact {
Money fromDoubleExact(double d);
Money linearExact(Money a, Money c, double q);
Money divQtyExact(Money a, double q);
}  // namespace exact

}  // namespace arvo
