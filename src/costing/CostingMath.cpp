#include "costing/CostingMath.h"

#include "platform/ExactArithmetic.h"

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

namespace {
// Whole quantities (the usual case) scale exactly in 64 bits: |q| × 10000 < 10^18.
bool wholeQuantity(double q) { return std::fabs(q) < 1e14 && q == std::trunc(q); }
}  // namespace

namespace {
// q as m / 2^k with m odd, 0 < k <= 30 and |m| < 2^31: a quantity with a
// few binary fraction digits (0.5, 2.25, ...); false for any other.
bool dyadic(double q, std::int64_t& m, int& k) {
    if (!(std::fabs(q) < 2147483648.0) || q == std::trunc(q)) return false;  // also NaN
    int e = 0;
    const double f = std::frexp(q, &e);  // q = f × 2^e, 0.5 <= |f| < 1
    std::int64_t v = static_cast<std::int64_t>(std::ldexp(f, 53));  // exact
    int exponent = e - 53;
    const int zeros = __builtin_ctzll(static_cast<unsigned long long>(v < 0 ? -v : v));
    v /= std::int64_t{1} << zeros;  // exact
    exponent += zeros;
    if (exponent >= 0 || exponent < -30 || v >= (std::int64_t{1} << 31) || v <= -(std::int64_t{1} << 31)) return false;
    m = v;
    k = -exponent;
    return true;
}

// a + c × q rounded once, ties to even, for a dyadic q, in 64 bits:
// (a × 2^k + c × m) / 2^k. False when a step would overflow (or q is not
// dyadic): the exact route then decides.
bool linearDyadic(std::int64_t a, std::int64_t c, double q, std::int64_t& out) {
    std::int64_t m = 0, ak = 0, cm = 0, sum = 0;
    int k = 0;
    if (!dyadic(q, m, k) || __builtin_mul_overflow(c, m, &cm) ||
        __builtin_mul_overflow(a, std::int64_t{1} << k, &ak) || __builtin_add_overflow(ak, cm, &sum))
        return false;
    std::int64_t t = sum >> k;                                     // floor
    const std::int64_t rest = sum & ((std::int64_t{1} << k) - 1);  // sum − t × 2^k
    const std::int64_t half = std::int64_t{1} << (k - 1);
    if (rest > half || (rest == half && (t & 1) != 0)) ++t;
    out = t;
    return true;
}
}  // namespace

std::int64_t quantityUnits(double q) {
    if (wholeQuantity(q)) return static_cast<std::int64_t>(q) * 10000;
    std::int64_t u = 0;
    if (linearDyadic(0, 10000, q, u)) return u;
    return Money::fromDouble(q).units();
}

bool exceedsScaled(std::int64_t n, double q) {
    if (wholeQuantity(q)) return n > static_cast<std::int64_t>(q) * 10000;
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

Money linearQty(Money a, Money c, double q) {
    std::int64_t p, r;
    if (wholeQuantity(q) && !__builtin_mul_overflow(c.units(), static_cast<std::int64_t>(q), &p) &&
        !__builtin_add_overflow(a.units(), p, &r))
        return Money::fromUnits(r);
    if (linearDyadic(a.units(), c.units(), q, r)) return Money::fromUnits(r);
    return Money::linear(a, c, q);
}

Money mulQty(Money c, double q) { return linearQty(Money(), c, q); }

Money divQty(Money a, double q) {
    if (q == 0 || !wholeQuantity(q)) return a.divQty(q);
    std::int64_t n = a.units(), d = static_cast<std::int64_t>(q);
    if (d < 0) {
        if (n == std::numeric_limits<std::int64_t>::min()) return a.divQty(q);
        n = -n;
        d = -d;
    }
    // The quotient truncated, then rounded half to even as exact::divRound
    // does (|r| < d < 10^14, so 2|r| fits).
    std::int64_t t = n / d;
    const std::int64_t r = n % d;
    if (r != 0) {
        const std::int64_t twice = (r < 0 ? -r : r) * 2;
        if (twice > d || (twice == d && t % 2 != 0)) t += n < 0 ? -1 : 1;
    }
    return Money::fromUnits(t);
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
