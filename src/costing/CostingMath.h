// Exact arithmetic of the costing engine beyond what Money offers itself.
//
// Rounding: every helper computes its whole expression exactly from the
// binary values of its arguments and rounds once, to the nearest 0.0001,
// ties to even (the rule for every stored money value).
// Errors: MoneyError for a result out of range or a zero divisor.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Money.h"
#include "store/TableAccess.h"

namespace arvo::costing {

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

// A PLU number as text: whole numbers without a decimal point
// ("12345678901234"), others with up to 15 significant digits.
inline std::string itemIdText(double item) { return store::numberText(item); }

// Advances a time by 1/60 second per automatic transfer without drift: the
// time is kept in thirds of a millisecond and rounded to the millisecond
// only when it is stored.
class PassTime {
public:
    explicit PassTime(std::int64_t ms) : thirds_(ms * 3) {}
    // One sixtieth of a second later (50 thirds of a millisecond).
    void step() { thirds_ += 50; }
    // The stored form: whole milliseconds (a third never rounds to a tie).
    std::int64_t ms() const;
    std::int64_t thirds() const { return thirds_; }

private:
    std::int64_t thirds_;
};

}  // namespace arvo::costing
