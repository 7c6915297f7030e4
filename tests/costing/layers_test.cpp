// Cost layers: receiving, consuming and previewing removals, and the exact
// helpers beneath them.
#include <limits>

#include "CostingFixture.h"

#include "costing/CostingMath.h"
#include "platform/Money.h"

namespace arvo::costing::test {
namespace {

using store::LayerMethod;

struct SellCase {
    const char* name;
    std::vector<std::pair<double, const char*>> receipts;  // quantity, amount, oldest first
    bool fromFirst;
    bool oneLayer;
    double quantity;
    const char* amountIn;
    // expected
    std::vector<L> layers;
    const char* cost;
    const char* amountOut;
    double quantityOut;
};

void PrintTo(const SellCase& c, std::ostream* os) { *os << c.name; }

class SellItemsTest : public CostingTest, public ::testing::WithParamInterface<SellCase> {};

TEST_P(SellItemsTest, ConsumesLayersInTheMethodsOrder) {
    const SellCase& c = GetParam();
    auto& list = p().layers(1, c.fromFirst ? LayerMethod::FIFO : LayerMethod::LIFO);
    const LayerEnd end = c.fromFirst ? LayerEnd::Oldest : LayerEnd::Newest;
    for (auto [q, a] : c.receipts) list.ReceiveItems(end, q, M(a), 100);
    list.ReceiveItems(LayerEnd::Oldest, 9, M("9"), 200);  // another item's layer is never touched

    const RemovalResult r = list.SellItems(c.quantity, M(c.amountIn), end,
                                           c.oneLayer ? LayerReach::OneLayer : LayerReach::AsNeeded, 100);

    EXPECT_EQ(r.costPerUnit, M(c.cost));
    EXPECT_EQ(r.total, M(c.amountOut));
    EXPECT_NEAR(r.uncovered, c.quantityOut, 1e-12);
    EXPECT_TRUE(sameLayers(c.layers, list.layers(100)));
    EXPECT_TRUE(sameLayers({{9, "9", "1"}}, list.layers(200)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SellItemsTest,
    ::testing::Values(
        SellCase{"FifoTakesOldestFirst", {{5, "5"}, {5, "10"}}, true, false, 7, "15", {{3, "6", "2"}}, "2", "6", 0},
        SellCase{"LifoTakesNewestFirst", {{5, "5"}, {5, "10"}}, false, false, 7, "15", {{3, "3", "1"}}, "1", "3", 0},
        // 2.00006 rounds to 2.0001, which exceeds 2: the layer is reduced, not deleted.
        SellCase{"RoundedLayerExceedsRemoval", {{2.00006, "2.00006"}}, true, false, 2, "2.0001",
                 {{2.00006 - 2, "0.0001", "1"}}, "1", "0.0001", 0},
        // 2.00004 rounds to 2.0000, which does not exceed 2.00001, yet the
        // layer holds more: it keeps the 0.00003 the stock keeps.
        SellCase{"RoundedLayerDoesNotExceedRemoval", {{2.00004, "2"}}, true, false, 2.00001, "2",
                 {{2.00004 - 2.00001, "0", "1"}}, "1", "0", 0},
        SellCase{"NoLayers", {}, true, false, 5, "12", {}, "0", "0", 5},
        SellCase{"OneLayerModeUsesUpOnlyOneLayer", {{2, "2"}, {3, "6"}}, true, true, 4, "8", {{3, "6", "2"}}, "2",
                 "6", 2},
        SellCase{"OneLayerModeLifo", {{2, "2"}, {3, "6"}}, false, true, 4, "8", {{2, "2", "1"}}, "1", "2", 1},
        SellCase{"MoreThanTheLayersHold", {{2, "2"}, {3, "6"}}, true, false, 9, "8", {}, "0", "0", 4},
        // The rest of the total is reduced by cost x quantity rounded once, not by the layer's amounts.
        SellCase{"PartialRemovalRoundsTheDifference", {{3, "1"}}, true, false, 1, "1", {{2, "0.6666", "0.3333"}},
                 "0.3333", "0.6667", 0}),
    [](const auto& info) { return info.param.name; });

// The total after a partial removal is the difference rounded once: at a tie
// the two roundings part. 0.0003 - 0.0001 x 0.5 = 0.00025 goes to 0.0002;
// rounding the removed 0.00005 on its own (to 0) would leave 0.0003.
INSTANTIATE_TEST_SUITE_P(
    Ties, SellItemsTest,
    ::testing::Values(SellCase{"PartialRemovalAtATieRoundsTheDifferenceOnce", {{3, "0.0003"}}, true, false, 0.5,
                               "0.0003", {{2.5, "0.0002", "0.0001"}}, "0.0001", "0.0002", 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(CostingTest, FirstLayerWithoutPositiveQuantityConsumesNothing) {
    auto& list = p().FifoList(1);
    list.ReceiveItems(LayerEnd::Oldest, 2, M("2"), 100);
    db().exec("UPDATE \"1.FIFOHistory\" SET Quantity = 0");
    const RemovalResult r = list.SellItems(1, M("5"), LayerEnd::Oldest, LayerReach::AsNeeded, 100);
    EXPECT_EQ(r.costPerUnit, M("1"));
    EXPECT_EQ(r.total, Money());
    EXPECT_EQ(r.uncovered, 1);
    EXPECT_FALSE(r.usedLayer);
    EXPECT_EQ(list.layers(100).size(), 1u);
}

TEST_F(CostingTest, ReceiveItemsReturnsTheOldestOrTheNewLayersCost) {
    auto& fifo = p().FifoList(3);
    auto& lifo = p().LifoList(3);
    EXPECT_EQ(fifo.ReceiveItems(LayerEnd::Oldest, 4, M("10"), 7), M("2.5"));
    EXPECT_EQ(fifo.ReceiveItems(LayerEnd::Oldest, 3, M("10"), 7), M("2.5")) << "the oldest layer's cost";
    EXPECT_EQ(lifo.ReceiveItems(LayerEnd::Newest, 4, M("10"), 7), M("2.5"));
    EXPECT_EQ(lifo.ReceiveItems(LayerEnd::Newest, 3, M("10"), 7), M("3.3333")) << "the new layer's cost";
    EXPECT_TRUE(sameLayers({{4, "10", "2.5"}, {3, "10", "3.3333"}}, fifo.layers(7)));
    EXPECT_TRUE(db().tableExists("3.FIFOHistory"));
    EXPECT_TRUE(db().tableExists("3.LIFOHistory"));
}

struct PreviewCase {
    const char* name;
    bool fromFirst;
    double quantity;
    const char* cost;
    const char* amount;
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class NegAdjustTest : public CostingTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(NegAdjustTest, PreviewsWithoutChangingTheLayers) {
    const auto& c = GetParam();
    auto& list = p().layers(1, c.fromFirst ? LayerMethod::FIFO : LayerMethod::LIFO);
    const LayerEnd end = c.fromFirst ? LayerEnd::Oldest : LayerEnd::Newest;
    list.ReceiveItems(end, 5, M("5"), 100);
    list.ReceiveItems(end, 5, M("10"), 100);
    auto before = list.layers(100);
    const RemovalPreview r = p().AdjustItem(c.quantity, end, 1, 100);
    EXPECT_EQ(r.costPerUnit, M(c.cost));
    EXPECT_EQ(r.amount, M(c.amount));
    EXPECT_EQ(list.layers(100), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, NegAdjustTest,
                         ::testing::Values(PreviewCase{"FifoInsideSecondLayer", true, 7, "2", "9"},
                                           PreviewCase{"LifoInsideSecondLayer", false, 7, "1", "12"},
                                           // a whole first layer, then 0 of the next: its cost
                                           PreviewCase{"ExactlyTheFirstLayer", true, 5, "2", "5"},
                                           PreviewCase{"PastTheEnd", true, 12, "2", "15"},
                                           PreviewCase{"FractionalRoundsOnce", true, 0.33333, "1", "0.3333"}),
                         [](const auto& info) { return info.param.name; });

TEST(CostingMath, ExactHelpers) {
    EXPECT_EQ(mulDiv(M("25"), 6, 10), M("15"));
    EXPECT_EQ(mulDiv(M("25"), -1, 10), M("-2.5"));
    // 1 x 0.00005 / 1 is a tie at the fifth decimal in decimal terms, but
    // 0.00005 is not exact in binary; the exact binary value decides.
    EXPECT_EQ(mulDiv(M("1"), 0.00005, 1), Money::fromDouble(0.00005));
    EXPECT_EQ(mulDiv(Money::fromUnits(5), 1, 2), Money::fromUnits(2)) << "ties to even";
    EXPECT_EQ(mulDiv(Money::fromUnits(15), 1, 2), Money::fromUnits(8)) << "ties to even";

    EXPECT_TRUE(exceedsScaled(20001, 2));
    EXPECT_FALSE(exceedsScaled(20000, 2));
    EXPECT_FALSE(exceedsScaled(20000, 2.00001));
    EXPECT_TRUE(exceedsScaled(0, -0.5));
    EXPECT_FALSE(exceedsScaled(-1, -0.00001));
    EXPECT_EQ(quantityUnits(2.00006), 20001);
    EXPECT_EQ(quantityUnits(2.00004), 20000);
    // Whole quantities take a shorter route; it must agree with the exact one
    // on both sides of where it stops applying.
    for (double q : {0.0, -0.0, 3.0, -7.0, 99999999999999.0, -99999999999999.0, 1e14, -1e14, 123456789012345.0}) {
        const std::int64_t u = exact::fromDoubleExact(q).units();
        EXPECT_EQ(quantityUnits(q), u) << q;
        EXPECT_FALSE(exceedsScaled(u, q)) << q;
        EXPECT_TRUE(exceedsScaled(u + 1, q)) << q;
    }
    // And so must the route for a few binary fraction digits (ties included).
    for (double q :
         {0.5, -0.5, 1.0 / 32, 3.0 / 32, -5.0 / 32, 0.00005 * 4096, 1.0 / 65536, -3.0 / 131072, 2147483647.5, 0.3})
        EXPECT_EQ(quantityUnits(q), exact::fromDoubleExact(q).units()) << q;
    PassTime t(1000);
    for (int i = 0; i < 50; ++i) t.step();
    EXPECT_EQ(t.ms(), 1000 + 833) << "50/60 s, rounded once";
    for (int i = 0; i < 10; ++i) t.step();
    EXPECT_EQ(t.ms(), 2000) << "no drift: 60 steps are one second";
    PassTime one(0);
    one.step();
    EXPECT_EQ(one.ms(), 17);
    EXPECT_EQ(itemIdText(12345678901234), "12345678901234");
    EXPECT_EQ(itemIdText(1.5), "1.5");
}

}  // namespace
}  // namespace arvo::costing::test
