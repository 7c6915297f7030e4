#include <gtest/gtest.h>

#include "platform/Money.h"

#include <limits>

using arvo::Money;
using arvo::MoneyError;
namespace exact = arvo::exact;

TEST(Money, ParseAcceptsPlainDecimalsAndRoundsExtraDigitsHalfToEven) {
    struct Case {
        const char* text;
        std::int64_t units;
    } cases[] = {
        {"0", 0},           {"12", 120000},      {"-12.5", -125000},   {" 1.2345 ", 12345},
        {"+.5", 5000},      {"3.", 30000},       {"0.00005", 0},       {"0.00015", 2},
        {"0.000051", 1},    {"-0.00015", -2},    {"1.23445", 12344},   {"1.23455", 12346},
        {"922337203685477.5807", INT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(Money::parse(c.text).units(), c.units) << c.text;
}

TEST(Money, ParseRefusesGarbage) {
    for (const char* bad : {"", " ", "abc", "1,000", "1.2.3", "12a", "--1", ".", "1e5", "$5",
                            "922337203685477.5808"})
        EXPECT_THROW(Money::parse(bad), MoneyError) << bad;
}

TEST(Money, FormatsForFilesAndForDisplay) {
    EXPECT_EQ(Money::fromUnits(-12345600).toString(), "-1234.5600");
    EXPECT_EQ(Money::fromUnits(5).toString(), "0.0005");
    EXPECT_EQ(Money::fromUnits(12345).toString(2), "1.23");
    EXPECT_EQ(Money::fromUnits(12250).toString(2), "1.22");  // tie to even
    EXPECT_EQ(Money::fromUnits(12350).toString(2), "1.24");
    EXPECT_EQ(Money::fromUnits(12345678900).toCurrency(), "$1,234,567.89");
    EXPECT_EQ(Money::fromUnits(-10000).toCurrency(), "-$1.00");
    EXPECT_EQ(Money::fromUnits(0).toCurrency(), "$0.00");
}

TEST(Money, QuantityArithmeticRoundsOnceHalfToEven) {
    // 0.0001 * 0.5 is exactly half a unit: ties go to the even neighbour.
    EXPECT_EQ(Money::fromUnits(1).mulQty(0.5).units(), 0);
    EXPECT_EQ(Money::fromUnits(3).mulQty(0.5).units(), 2);
    EXPECT_EQ(Money::fromUnits(-3).mulQty(0.5).units(), -2);
    EXPECT_EQ(Money::fromUnits(10000).mulQty(3).units(), 30000);
    // 0.1 is not exact in binary: 1.0000 * 0.1 is a hair above 0.1.
    EXPECT_EQ(Money::fromUnits(10000).mulQty(0.1).units(), 1000);
    // a - c*q is rounded as a whole: 1.0001 - 0.0001*0.5 = 1.00005 -> 1.0000
    // (rounding the product first would give 1.0001 - 0 = 1.0001).
    EXPECT_EQ(Money::linear(Money::fromUnits(10001), Money::fromUnits(1), -0.5).units(), 10000);
    EXPECT_EQ(Money::fromUnits(100000).divQty(3).units(), 33333);
    EXPECT_EQ(Money::fromUnits(5).divQty(2).units(), 2);   // 2.5 -> 2
    EXPECT_EQ(Money::fromUnits(7).divQty(2).units(), 4);   // 3.5 -> 4
    EXPECT_EQ(Money::fromUnits(10).divQty(-4).units(), -2);
    EXPECT_THROW(Money::fromUnits(1).divQty(0), MoneyError);
}

TEST(Money, FromDoubleUsesTheExactBinaryValue) {
    EXPECT_EQ(Money::fromDouble(1.2345).units(), 12345);
    EXPECT_EQ(Money::fromDouble(0.00005).units(), 1);  // binary 0.00005 is a hair above the tie
    EXPECT_EQ(Money::fromDouble(-2.5).units(), -25000);
    EXPECT_EQ(arvo::roundHalfEven(2.5), 2);
    EXPECT_EQ(arvo::roundHalfEven(3.5), 4);
    EXPECT_EQ(arvo::roundHalfEven(-2.5), -2);
}

TEST(Money, OverflowThrowsInsteadOfWrapping) {
    Money big = Money::fromUnits(INT64_MAX);
    EXPECT_THROW(big + Money::fromUnits(1), MoneyError);
    EXPECT_THROW(Money::fromUnits(INT64_MIN) - Money::fromUnits(1), MoneyError);
    EXPECT_THROW(big.mulQty(2), MoneyError);
}

// Whole quantities and those of a few binary fraction digits take 64-bit
// routes; they must give exactly what the general route gives, on both sides
// of where they stop applying.
TEST(Money, ShortRoutesAgreeWithTheExactOne) {
    auto M = [](const char* t) { return Money::parse(t); };
    // a + c x q: the 64-bit route for whole quantities gives what the exact
    // one gives, and leaves products past 64 bits (or fractions) to it.
    // Quantities of a few binary fraction digits take a 64-bit route too:
    // ties (odd sums over a power of two) and overflow must come out as there.
    for (double q : {0.0, 5.0, -3.0, 2.5, 1e13, 99999999999999.0, 1e14, 0.5, -0.5, 0.25, -0.125, 1.5, 0.3,
                     1e9 + 0.5, 2147483647.5, 3.0 / 1073741824, 1.0 / 2147483648.0}) {
        for (Money c : {M("1.2345"), M("-0.0001"), Money::fromUnits(90000), Money::fromUnits(1), Money::fromUnits(3),
                        Money::fromUnits(-3), Money::fromUnits(std::numeric_limits<std::int64_t>::max() / 2)}) {
            for (Money a : {Money(), M("-7.5"), Money::fromUnits(1), Money::fromUnits(-1),
                            Money::fromUnits(std::numeric_limits<std::int64_t>::min() / 4)}) {
                SCOPED_TRACE(testing::Message() << q << " " << c.units() << " " << a.units());
                bool exactThrew = false, fastThrew = false;
                Money e, f;
                try { e = exact::linearExact(a, c, q); } catch (const MoneyError&) { exactThrew = true; }
                try { f = Money::linear(a, c, q); } catch (const MoneyError&) { fastThrew = true; }
                EXPECT_EQ(fastThrew, exactThrew);
                if (!exactThrew && !fastThrew) {
                    EXPECT_EQ(f, e);
                }
            }
        }
    }
    EXPECT_EQ(M("2.5").mulQty(4), M("10"));
    // a / q: the 64-bit route for whole quantities rounds as the exact one
    // does (ties to even, either sign) and leaves the rest, a zero quantity
    // included, to it.
    for (double q : {1.0, -1.0, 2.0, -2.0, 3.0, -7.0, 4.0, 1e13, 99999999999999.0, -99999999999999.0, 1e14, 2.5, 0.3,
                     0.0, -0.0}) {
        for (std::int64_t u : {std::int64_t{0}, std::int64_t{5}, std::int64_t{15}, std::int64_t{-15},
                               std::int64_t{-25}, std::int64_t{7}, std::int64_t{-7}, std::int64_t{123456789},
                               std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
            SCOPED_TRACE(testing::Message() << u << " / " << q);
            bool exactThrew = false, fastThrew = false;
            Money e, f;
            try { e = exact::divQtyExact(Money::fromUnits(u), q); } catch (const MoneyError&) { exactThrew = true; }
            try { f = Money::fromUnits(u).divQty(q); } catch (const MoneyError&) { fastThrew = true; }
            EXPECT_EQ(fastThrew, exactThrew);
            if (!exactThrew && !fastThrew) {
                EXPECT_EQ(f, e);
            }
        }
    }
    EXPECT_EQ(Money::fromUnits(5).divQty(2), Money::fromUnits(2)) << "ties to even";
    EXPECT_EQ(Money::fromUnits(-15).divQty(2), Money::fromUnits(-8)) << "ties to even";

}
