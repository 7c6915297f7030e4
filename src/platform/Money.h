// Money: fixed point with four decimals, held as a 64-bit count of
// ten-thousandths (the currency type of the stored tables).
//
// Rounding: every computation that can leave the grid of 0.0001 rounds to
// the nearest ten-thousandth, ties to even, exactly once. The helpers that
// take a quantity (a double) compute the whole expression exactly from the
// double's binary value before they round, so "amount - cost * quantity"
// rounds the difference, not the product.
// There is no implicit conversion from or to double; toDouble() exists for
// display and statistics only.
// Errors: parse() throws MoneyError on anything that is not a plain decimal
// number; arithmetic throws MoneyError on overflow.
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

}  // namespace arvo
