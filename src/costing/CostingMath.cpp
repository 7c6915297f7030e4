#include "costing/CostingMath.h"

#include "platform/ExactArithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arvo::costing {

namespace {

using exact::Binary;
using exact::bitLength;
using exact::divRound;
using exact::i128;

Binary decompose(double x) { return exact::decompose(x, "Costing computation with a value that is not a number"); }

Money checked(i128 v) { return Money::fromUnits(exact::toInt64(v)); }

}  // namespace

Money mulDiv(Money a, double x, double y) {
    if (y == 0) throw MoneyError("Division of money by a zero quantity");
    if (a.units() == 0 || x == 0) return Money();
    Binary bx = decompose(x), by = decompose(y);
    // a × mx × 2^ex / (my × 2^ey) = (a × mx) / my × 2^(ex − ey)
    i128 num = static_cast<i128>(a.units()) * bx.mantissa;  // < 2^117
    i128 den = by.mantissa;
    if (den < 0) {
        den = -den;
        num = -num;
    }
    int shift = bx.exponent - by.exponent;
    if (shift >= 0) {
        if (bitLength(num) + shift > 125) throw MoneyError("Money value out of range");
        num <<= shift;
    } else {
        int s = -shift;
        // Shift what has room; a denominator beyond 2^125 leaves a result
        // far below half a unit.
        if (bitLength(den) + s > 125) {
            long double v = static_cast<long double>(a.units()) * x / y;
            return checked(static_cast<i128>(std::nearbyintl(v)));
        }
        den <<= s;
    }
    return checked(divRound(num, den));
}

std::int64_t quantityUnits(double q) { return Money::fromDouble(q).units(); }

bool exceedsScaled(std::int64_t n, double q) {
    if (exact::wholeQuantity(q)) return n > static_cast<std::int64_t>(q) * 10000;
    // For an integer n and a real x: n > x exactly when n > floor(x).
    Binary b = decompose(q);
    i128 r = static_cast<i128>(b.mantissa) * 10000;  // < 2^67
    if (b.exponent >= 0) {
        if (bitLength(r) + b.exponent > 120) return r < 0;  // |x| beyond any integer n
        return static_cast<i128>(n) > (r << b.exponent);
    }
    int s = -b.exponent;
    i128 floorX = s >= 127 ? (r < 0 ? -1 : 0) : (r >> s);  // arithmetic shift floors
    return static_cast<i128>(n) > floorX;
}

bool sameQuantity(double a, double b) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-9, std::ldexp(scale, -48));
}

std::int64_t PassTime::ms() const {
    std::int64_t q = thirds_ / 3, r = thirds_ % 3;
    if (r < 0) {
        r += 3;
        --q;
    }
    return r == 2 ? q + 1 : q;
}

}  // namespace arvo::costing
