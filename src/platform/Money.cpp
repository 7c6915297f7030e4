#include "platform/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace arvo {

// ---- Exact integer arithmetic on the binary values of doubles
//
// Every helper is exact; rounding, where there is any, is to nearest with
// ties to even.

namespace {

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

constexpr i128 kLimit = static_cast<i128>(1) << 120;

// value * 2^shift rounded half to even.
i128 scaleRound(i128 value, int shift) {
    if (shift >= 0) {
        if (shift > 60 || abs128(value) >= (kLimit >> shift)) throw MoneyError("Money value out of range");
        return value << shift;
    }
    if (-shift > 120) return 0;  // far below half a unit
    return divRound(value, static_cast<i128>(1) << (-shift));
}

// Exact a + c*q, where a and c are in units and q is a double; the result is
// expressed as N * 2^E with E <= 0.
struct Exact {
    i128 n;
    int e;
};

Exact linearSum(std::int64_t a, std::int64_t c, double q) {
    Binary b = decompose(q);
    i128 prod = static_cast<i128>(c) * b.mantissa;  // < 2^116
    if (b.exponent >= 0) {
        i128 p = scaleRound(prod, b.exponent);
        return {p + a, 0};
    }
    int s = -b.exponent;
    if (s > 60) {
        // q is tiny: c*q is far below the unit unless c is huge; the sum is
        // decided by a alone except at exact ties, which cannot occur here.
        long double v = static_cast<long double>(c) * q;
        return {static_cast<i128>(a) + static_cast<i128>(std::llround(v)), 0};
    }
    i128 shifted = static_cast<i128>(a) << s;
    return {shifted + prod, -s};
}

}  // namespace

std::int64_t roundHalfEven(double x) {
    if (!std::isfinite(x)) throw MoneyError("Rounding a value that is not a number");
    double r = std::nearbyint(x);  // default mode: to nearest, ties to even
    if (std::fabs(r - x) == 0.5) {  // be explicit about ties, whatever the mode
        double f = std::floor(x);
        r = std::fmod(f, 2.0) == 0 ? f : f + 1;
    }
    if (r >= 9.2e18 || r <= -9.2e18) throw MoneyError("Value out of range");
    return static_cast<std::int64_t>(r);
}

Money Money::fromWhole(std::int64_t whole) {
    if (whole > std::numeric_limits<std::int64_t>::max() / Scale ||
        whole < std::numeric_limits<std::int64_t>::min() / Scale)
        throw MoneyError("Money value out of range");
    return Money(whole * Scale);
}

namespace {

// q as m / 2^k with m odd, 0 < k <= 30 and |m| < 2^31: a quantity with a
// few binary fraction digits (0.5, 2.25, ...); false for any other.
bool dyadic(double q, std::int64_t& m, int& k) {
    if (!(std::fabs(q) < 2147483648.0) || q == std::trunc(q)) return false;  // also NaN
    int e = 0;
    const double f = std::frexp(q, &e);  // q = f x 2^e, 0.5 <= |f| < 1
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

// a + c x q rounded once, ties to even, in 64 bits, for a whole q or one
// with a few binary fraction digits: (a x 2^k + c x m) / 2^k. False when a
// step would overflow (or q is neither): the exact route then decides.
bool linear64(std::int64_t a, std::int64_t c, double q, std::int64_t& out) {
    std::int64_t p = 0;
    if (wholeQuantity(q))
        return !__builtin_mul_overflow(c, static_cast<std::int64_t>(q), &p) && !__builtin_add_overflow(a, p, &out);
    std::int64_t m = 0, ak = 0, sum = 0;
    int k = 0;
    if (!dyadic(q, m, k) || __builtin_mul_overflow(c, m, &p) ||
        __builtin_mul_overflow(a, std::int64_t{1} << k, &ak) || __builtin_add_overflow(ak, p, &sum))
        return false;
    std::int64_t t = sum >> k;                                     // floor
    const std::int64_t rest = sum & ((std::int64_t{1} << k) - 1);  // sum - t x 2^k
    const std::int64_t half = std::int64_t{1} << (k - 1);
    if (rest > half || (rest == half && (t & 1) != 0)) ++t;
    out = t;
    return true;
}

}  // namespace

// Quantities and costs are nearly always whole or short binary fractions,
// and posting computes with them for every line: those take 64-bit routes
// that give exactly what the general 128-bit ones give.
Money Money::fromDouble(double d) {
    std::int64_t u = 0;
    if (linear64(0, Scale, d, u)) return Money(u);
    return exact::fromDoubleExact(d);
}

Money Money::mulQty(double q) const { return linear(Money(), *this, q); }

Money Money::linear(Money a, Money c, double q) {
    std::int64_t u = 0;
    if (linear64(a.units_, c.units_, q, u)) return Money(u);
    return exact::linearExact(a, c, q);
}

Money Money::divQty(double q) const {
    if (q == 0 || !wholeQuantity(q)) return exact::divQtyExact(*this, q);
    std::int64_t n = units_, d = static_cast<std::int64_t>(q);
    if (d < 0) {
        if (n == std::numeric_limits<std::int64_t>::min()) return exact::divQtyExact(*this, q);
        n = -n;
        d = -d;
    }
    // The quotient truncated, then rounded half to even as divRound does
    // (|r| < d < 10^14, so 2|r| fits).
    std::int64_t t = n / d;
    const std::int64_t r = n % d;
    if (r != 0) {
        const std::int64_t twice = (r < 0 ? -r : r) * 2;
        if (twice > d || (twice == d && t % 2 != 0)) t += n < 0 ? -1 : 1;
    }
    return Money(t);
}

Money exact::fromDoubleExact(double d) {
    // round(d * 10000) exactly from the binary value of d.
    Binary b = decompose(d);
    i128 v = static_cast<i128>(b.mantissa) * Money::Scale;
    return Money::fromUnits(toInt64(scaleRound(v, b.exponent)));
}

Money exact::linearExact(Money a, Money c, double q) {
    Exact x = linearSum(a.units(), c.units(), q);
    return Money::fromUnits(toInt64(scaleRound(x.n, x.e)));
}

Money exact::divQtyExact(Money a, double q) {
    if (q == 0) throw MoneyError("Division of money by a zero quantity");
    const std::int64_t units = a.units();
    Binary b = decompose(q);
    // units / (m * 2^e) = (units * 2^-e) / m
    i128 num = units;
    i128 den = b.mantissa;
    if (den < 0) {
        den = -den;
        num = -num;
    }
    if (b.exponent < 0) {
        int s = -b.exponent;
        if (s > 60) {
            long double v = static_cast<long double>(units) / q;
            return Money::fromUnits(roundHalfEven(static_cast<double>(v)));
        }
        num <<= s;
        return Money::fromUnits(toInt64(divRound(num, den)));
    }
    // divide by m * 2^e
    if (b.exponent > 60) return Money();
    den <<= b.exponent;
    return Money::fromUnits(toInt64(divRound(num, den)));
}

// ---- Shares, quantities on the money grid, the layer test, quantity comparison

namespace {
// The posting rules' message for a quantity that is not a number.
Binary decomposeQuantity(double x) { return decompose(x, "Costing computation with a value that is not a number"); }

Money checked(i128 v) { return Money::fromUnits(toInt64(v)); }
}  // namespace

Money mulDiv(Money a, double x, double y) {
    if (y == 0) throw MoneyError("Division of money by a zero quantity");
    if (a.units() == 0 || x == 0) return Money();
    Binary bx = decomposeQuantity(x), by = decomposeQuantity(y);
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
    if (wholeQuantity(q)) return n > static_cast<std::int64_t>(q) * 10000;
    // For an integer n and a real x: n > x exactly when n > floor(x).
    Binary b = decomposeQuantity(q);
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

// ---- Text

Money Money::parse(std::string_view text) {
    auto bad = [&]() -> MoneyError {
        return MoneyError("\"" + std::string(text) + "\" is not a valid amount");
    };
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
    if (i == n) throw bad();
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') {
        negative = text[i] == '-';
        ++i;
    }
    i128 whole = 0;
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i] - '0');
        if (whole > kLimit) throw bad();
        ++i;
        ++digits;
    }
    i128 frac = 0;  // in units
    int fracDigits = 0;
    i128 rest = 0, restScale = 1;  // digits beyond the fourth
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            if (fracDigits < 4) {
                frac = frac * 10 + (text[i] - '0');
            } else if (restScale < (static_cast<i128>(1) << 100)) {
                rest = rest * 10 + (text[i] - '0');
                restScale *= 10;
            }
            ++fracDigits;
            ++i;
        }
    }
    if (i != n || digits + fracDigits == 0) throw bad();
    for (int k = fracDigits; k < 4; ++k) frac *= 10;
    i128 units = whole * Scale + frac;
    if (restScale > 1) {
        i128 twice = rest * 2;
        if (twice > restScale || (twice == restScale && units % 2 != 0)) ++units;
    }
    if (negative) units = -units;
    try {
        return Money(toInt64(units));
    } catch (const MoneyError&) {
        throw bad();
    }
}

std::string Money::toString() const { return toString(4); }

std::string Money::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    i128 div = 1;
    for (int k = decimals; k < 4; ++k) div *= 10;
    i128 v = divRound(units_, div);
    bool negative = v < 0;
    i128 a = abs128(v);
    i128 scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    auto digitsOf = [](i128 x) {
        std::string s;
        do {
            s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(x % 10)));
            x /= 10;
        } while (x > 0);
        return s;
    };
    std::string out = negative ? "-" : "";
    out += digitsOf(a / scale);
    if (decimals > 0) {
        std::string f = digitsOf(a % scale);
        out += '.' + std::string(static_cast<size_t>(decimals) - f.size(), '0') + f;
    }
    return out;
}

std::string Money::toCurrency() const {
    std::string plain = toString(2);
    bool negative = !plain.empty() && plain[0] == '-';
    if (negative) plain.erase(0, 1);
    size_t dot = plain.find('.');
    std::string whole = plain.substr(0, dot);
    std::string grouped;
    for (size_t k = 0; k < whole.size(); ++k) {
        if (k > 0 && (whole.size() - k) % 3 == 0) grouped += ',';
        grouped += whole[k];
    }
    return (negative ? "-$" : "$") + grouped + plain.substr(dot);
}

Money Money::operator-() const {
    if (units_ == std::numeric_limits<std::int64_t>::min()) throw MoneyError("Money value out of range");
    return Money(-units_);
}

Money Money::operator+(Money o) const {
    std::int64_t r;
    if (__builtin_add_overflow(units_, o.units_, &r)) throw MoneyError("Money value out of range");
    return Money(r);
}

Money Money::operator-(Money o) const {
    std::int64_t r;
    if (__builtin_sub_overflow(units_, o.units_, &r)) throw MoneyError("Money value out of range");
    return Money(r);
}

}  // namespace arvo
