// Exact integer arithmetic on the binary values of doubles, shared by Money
// and the costing engine's helpers (private to the core: not part of the
// Money interface).
//
// Every helper is exact; rounding, where there is any, is to nearest with
// ties to even.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Money.h"

namespace arvo::exact {

using i128 = __int128;

// x = mantissa * 2^exponent exactly (the mantissa odd, at most 53 bits, or 0).
struct Binary {
    std::int64_t mantissa;
    int exponent;
};

// Throws MoneyError(notANumber) for an infinite or NaN x.
inline Binary decompose(double x, const char* notANumber = "Money computation with a value that is not a number") {
    if (!std::isfinite(x)) throw MoneyError(notANumber);
    if (x == 0) return {0, 0};
    int e = 0;
    double f = std::frexp(x, &e);  // x = f * 2^e, 0.5 <= |f| < 1
    auto m = static_cast<std::int64_t>(std::ldexp(f, 53));
    e -= 53;
    while (m % 2 == 0) {  // keep the mantissa small; exact
        m /= 2;
        ++e;
    }
    return {m, e};
}

inline i128 abs128(i128 v) { return v < 0 ? -v : v; }

// n / d rounded to nearest, ties to even; d > 0.
inline i128 divRound(i128 n, i128 d) {
    i128 q = n / d;
    i128 r = n % d;
    if (r == 0) return q;
    i128 twice = abs128(r) * 2;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}

// The number of bits of |v|.
inline int bitLength(i128 v) {
    v = abs128(v);
    int n = 0;
    while (v > 0) {
        v >>= 1;
        ++n;
    }
    return n;
}

// v as int64; MoneyError when it does not fit.
inline std::int64_t toInt64(i128 v) {
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw MoneyError("Money value out of range");
    return static_cast<std::int64_t>(v);
}

// Whole quantities (the usual case) scale exactly in 64 bits: |q| x 10000 < 10^18.
inline bool wholeQuantity(double q) { return std::fabs(q) < 1e14 && q == std::trunc(q); }

// The general routes of Money::fromDouble, Money::linear and Money::divQty,
// exact for every finite value; the Money operations take shorter 64-bit
// routes where those give the same result. Exposed so that tests can
// compare the two.
Money fromDoubleExact(double d);
Money linearExact(Money a, Money c, double q);
Money divQtyExact(Money a, double q);

}  // namespace arvo::exact
